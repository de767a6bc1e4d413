#include "chart/ChartAxes.h"

#include "chart/ChartCanvas.h"

namespace mivo {

TPriceAxis::TPriceAxis(TCharter* Chart, TAxisPosition Position) : TChartAxis(Chart, Position) {
  Defaults = Position == apLeft ? DefaultLeftPriceAxisProperties : DefaultRightPriceAxisProperties;
  Visible_ = Defaults.Visible;
  Width = 70;
  SetFont(Font_);
}

void TPriceAxis::SetFont(const TChartFontPropertiesRecord& Font) {
  Font_ = Font;
  LabelHeight_ = ChartTextHeight(Font_, "A") + 5;
}

void TPriceAxis::AssignFrom(const TPriceAxis& s) {
  BackColor = s.BackColor;
  Font_ = s.Font_;
  ParentFont = s.ParentFont;
  GridColor = s.GridColor;
  GridStyle = s.GridStyle;
  GridVisible = s.GridVisible;
  Width = s.Width;
  LabelHeight_ = s.LabelHeight_;
  Visible_ = s.Visible_;
}

TDateAxis::TDateAxis(TCharter* Chart, TAxisPosition Position) : TChartAxis(Chart, Position) {
  Defaults = Position == apTop ? DefaultTopDateAxisProperties : DefaultBottomDateAxisProperties;
  Visible_ = Defaults.Visible;
  Height = Defaults.Height;
}

void TDateAxis::AssignFrom(const TDateAxis& s) {
  BackColor = s.BackColor;
  Font_ = s.Font_;
  ParentFont = s.ParentFont;
  GridColor = s.GridColor;
  GridStyle = s.GridStyle;
  GridVisible = s.GridVisible;
  Height = s.Height;
  Visible_ = s.Visible_;
}

}  // namespace mivo
