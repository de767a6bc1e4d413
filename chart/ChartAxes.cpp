#include "chart/ChartAxes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "chart/ChartCanvas.h"
#include "chart/ChartConversions.h"
#include "chart/MIVOCharter.h"
#include "base/Formatting.h"
#include "core/GeneralUtils.h"
#include "core/ObjectFilers.h"

namespace mivo {

namespace {

int N(double v) { return RoundHalfEven(v); }

// An axis font keeps only the styles the axis can draw.
TChartFontPropertiesRecord AxisFontOf(const TFilerFont& f) {
  return FromFilerFont(f, kChartFontBold | kChartFontItalic | kChartFontUnderline | kChartFontStrikeOut);
}

TGridStyle GridStyleOf(int v, TGridStyle def) {
  return (v >= gsDots && v <= gsSolid) ? static_cast<TGridStyle>(v) : def;
}

TChartFontPropertiesRecord Scaled(TChartFontPropertiesRecord f, const TCharter* chart) {
  if (chart && chart->ScaleFonts()) f.Size = N(f.Size * chart->OutputScale());
  return f;
}

// Integer ceiling and floor division for the 1/10000 grid.
long long CeilDiv(long long a, long long b) { return a / b + ((a % b != 0) && ((a > 0) == (b > 0)) ? 1 : 0); }

}  // namespace

// --- TChartAxis ---------------------------------------------------------------------------

TChartFontPropertiesRecord TChartAxis::LabelFont() const {
  if (ParentFont && Chart_) return Chart_->Font();
  return Font_;
}

void TChartAxis::SelectGridPen(IChartCanvas& Canvas, TColor Color, TGridStyle Style, int Weighting) const {
  const double s = Chart_ ? Chart_->OutputScale() : 1;
  if (Weighting > 1)
    Canvas.SetGeometricPen(Color, N(Weighting * s), PenStyleOf(Style));
  else
    Canvas.SetPen(Color, 1, PenStyleOf(Style));
}

bool TChartAxis::ReadChartFontFlag(const TObjectFilerObject& o, bool Default) {
  auto present = [&](const char* key) { return o.ReadBoolean(key, false) == o.ReadBoolean(key, true); };
  if (present("UseChartFont")) return o.ReadBoolean("UseChartFont", Default);
  if (present("ParentFont")) return o.ReadBoolean("ParentFont", Default);
  return Default;
}

void TChartAxis::AssignGeneralFrom(const TChartAxis& s) {
  BackColor = s.BackColor;
  Font_ = s.Font_;
  ParentFont = s.ParentFont;
  GridColor = s.GridColor;
  GridStyle = s.GridStyle;
  GridVisible = s.GridVisible;
  Visible_ = s.Visible_;
}

void TChartAxis::SaveGeneralToFiler(TObjectFilerObject& o, const char* SizeKey, int Size) const {
  o.WriteBoolean("Visible", Visible_);
  o.WriteInteger(SizeKey, Size);
  o.WriteBoolean("GridVisible", GridVisible);
  o.WriteInteger("GridColor", GridColor);
  o.WriteInteger("GridStyle", GridStyle);
  o.WriteFont("Font", ToFilerFont(Font_));
  o.WriteBoolean("UseChartFont", ParentFont);
}

void TChartAxis::LoadGridFromFiler(const TObjectFilerObject& o, bool DefaultVisible, TColor DefaultColor,
                                   TGridStyle DefaultStyle) {
  GridVisible = o.ReadBoolean("GridVisible", DefaultVisible);
  GridColor = o.ReadInteger("GridColor", DefaultColor);
  GridStyle = GridStyleOf(o.ReadInteger("GridStyle", DefaultStyle), DefaultStyle);
}

// --- TPriceAxis ---------------------------------------------------------------------------

TPriceAxis::TPriceAxis(TCharter* Chart, TAxisPosition Position) : TChartAxis(Chart, Position) {
  Defaults = Position == apLeft ? DefaultLeftPriceAxisProperties : DefaultRightPriceAxisProperties;
  Visible_ = Defaults.Visible;
  Width = 70;
  SetFont(Font_);
  BuildPopupMenu(PopupMenu_);
}

namespace {
std::function<bool(TPriceAxis&)> g_priceAxisDialog;
std::function<bool(TDateAxis&)> g_dateAxisDialog;

// Properties, a separator and help: the menu of either axis kind.
void BuildAxisMenu(TChartMenu& Menu, TChartAxis& Axis, const char* Caption, const char* Hint, const char* HelpHint) {
  Menu.Items.clear();
  Menu.Add(Caption, Hint, -1, [&Axis] { Axis.Properties(); });
  Menu.Add("-", "", -1, nullptr);
  Menu.Add("&Help", HelpHint, -1, [&Axis] { Axis.ShowHelp(); });
}
}  // namespace

void SetPriceAxisPropertiesDialog(std::function<bool(TPriceAxis&)> Dialog) { g_priceAxisDialog = std::move(Dialog); }
void SetDateAxisPropertiesDialog(std::function<bool(TDateAxis&)> Dialog) { g_dateAxisDialog = std::move(Dialog); }

void TPriceAxis::BuildPopupMenu(TChartMenu& Menu) {
  BuildAxisMenu(Menu, *this, "Price Axis &Properties", "Modify Properties for the Current Price Axis",
                "Display Help on the Current Price Axis");
}

void TPriceAxis::UpdatePopupMenu(TPoint ScreenPoint) {
  BuildPopupMenu(PopupMenu_);
  const char* side = RightSide() ? "Right" : "Left";
  PopupMenu_.Items[0].Caption = std::string(side) + " Price Axis &Properties";
  PopupMenu_.Items[0].Hint = std::string("Modify Properties for the ") + side + " Price Axis";
  PopupChartMenuAt(PopupMenu_, ScreenPoint);
}

bool TPriceAxis::EditProperties() {
  if (!g_priceAxisDialog || !g_priceAxisDialog(*this)) return false;
  Notify(RightSide() ? kNotifyRightPriceAxisEdited : kNotifyLeftPriceAxisEdited, "");
  return true;
}

void TPriceAxis::ShowHelp() { ShowChartHelp(1520); }

void TPriceAxis::SetFont(const TChartFontPropertiesRecord& Font) {
  Font_ = Font;
  LabelHeight_ = ChartTextHeight(Font_, "A") + 5;
}

void TPriceAxis::AssignFrom(const TPriceAxis& s) {
  AssignGeneralFrom(s);
  Width = s.Width;
  LabelHeight_ = s.LabelHeight_;
}

bool TPriceAxis::ShownHere(const TSeries& Series) const {
  const std::uint8_t loc = Series.PriceScale()->Location;
  if (loc == 0) return false;
  if (loc == 1 && RightSide()) return false;
  if (loc == 2 && !RightSide()) return false;
  return true;
}

std::vector<double> TPriceAxis::LabelValues(const TPriceScale& Scale) {
  std::vector<double> out;
  const double unit = Scale.MaximumUnit == 0 ? 1 : Scale.MaximumUnit;
  // Labels are counted in ten-thousandths: a scale beyond what they hold, or
  // far wider than the screen can show, gives no labels rather than millions.
  constexpr double kLimit = 1e14;
  const double top = Scale.Top(), bottom = Scale.Bottom();
  if (!(std::fabs(top) < kLimit && std::fabs(bottom) < kLimit && std::fabs(unit) < kLimit)) return out;
  long long u = std::llround(unit * 10000);
  if (u <= 0) u = 1;
  const long long b = std::llround(Scale.Bottom() * 10000);
  const long long t = std::llround(Scale.Top() * 10000);
  if (t < b || (t - b) / u > 100000) return out;
  for (long long v = CeilDiv(b, u) * u; v <= t; v += u) out.push_back(static_cast<double>(v) / 10000);
  return out;
}

std::string TPriceAxis::FormatLabel(const TPriceScale& Scale, double v) {
  const TFormatSettings& fs = TFormatSettings::Default();
  switch (Scale.DisplayFormat) {
    case dfFloat: return FormatFloat(Scale.DisplayFormatString, v, fs);
    case dfInteger: return FormatFloat("0", v, fs);
    case dfCompressed: return FormatFloatScaled(Scale.DisplayFormatString, v, fs);
    case dfAuto: return FormatFloat(Scale.AutoFormatString(), v, fs);
    case df8ths:
    case df16ths:
    case df32nds:
    case df64ths:
    case df128ths: {
      // Whole units and a fraction in the format's own denominator: "10 3/8", "99 12/32".
      const int den = 8 << (Scale.DisplayFormat - df8ths);
      const long long steps = std::llround(std::fabs(v) * den);
      const long long whole = steps / den, part = steps % den;
      std::string text = (v < 0 && steps != 0 ? "-" : "") + std::to_string(whole);
      if (part != 0) text += " " + std::to_string(part) + "/" + std::to_string(den);
      return text;
    }
    default: return FormatFloat("0.#####", v, fs);
  }
}

void TPriceAxis::UpdateAutoWidth(IChartCanvas& Canvas) {
  if (!Chart_) return;
  const TChartWindowList& panes = Chart_->GetChartWindows();
  bool any = false;
  double m = 1, u = 1;
  std::string format = "0";
  for (int p = 0; p < panes.Count(); ++p) {
    const TChartWindow* pane = panes.GetWindow(p);
    for (int i = 0; i < pane->SeriesCount(); ++i) {
      const TPriceScale* scale = pane->GetSeries(i)->PriceScale();
      if (scale->DisplayFormat != dfAuto) return;  // a fixed format keeps the axis's own width
      any = true;
      m = std::max(m, scale->Top());
      if (scale->MaximumUnit < u) {
        u = scale->MaximumUnit;
        format = scale->AutoFormatString();
      }
    }
  }
  if (!any) return;
  Canvas.SetFont(LabelFont());
  Width = static_cast<int>(std::trunc(Canvas.TextWidth(FormatFloat(format, m)) / Chart_->OutputScale())) + 15;
  Canvas.SetFont(Chart_->Font());
}

void TPriceAxis::Draw(IChartCanvas& Canvas, const TRect& R, int PlotLeft, int PlotRight) {
  if (!Chart_) return;
  const double s = Chart_->OutputScale();
  const int G = N(s * (LabelHeight_ - 5));
  const int offX = N(Chart_->PrintLeftOffset * s), offY = N(Chart_->PrintTopOffset * s);
  const TChartFontPropertiesRecord font = Scaled(LabelFont(), Chart_);
  const int penWidth = s > 1 ? N(s) : 1;
  Canvas.SetBrush(clWhite, cbsClear);
  const TChartWindowList& panes = Chart_->GetChartWindows();
  for (int p = 0; p < panes.Count(); ++p) {
    TChartWindow* pane = panes.GetWindow(p);
    const int bottom = p == panes.Count() - 1 ? R.Bottom : pane->Bottom() + offY;
    Canvas.SetClipRect({offX, pane->Top() + offY + 2, offX + Chart_->Width(), bottom});
    for (int i = 0; i < pane->SeriesCount(); ++i) {
      TSeries* series = pane->GetSeries(i);
      if (!ShownHere(*series)) continue;
      const TPriceScale& scale = *series->PriceScale();
      const std::vector<double> values = LabelValues(scale);
      if (Visible_) {
        TChartFontPropertiesRecord f = font;
        f.Color = scale.Color;
        Canvas.SetFont(f);
        Canvas.SetPen(scale.Color, penWidth, cpsSolid);
        const int tick = N(6 * s);
        bool first = true;
        int D = 0;
        for (double v : values) {
          const int y = series->PriceToY(v);
          if (RightSide()) {
            Canvas.MoveTo(R.Left, y);
            Canvas.LineTo(R.Left + tick, y);
          } else {
            Canvas.MoveTo(R.Right - tick, y);
            Canvas.LineTo(R.Right, y);
          }
          const int top = N(y - G / 2.0);
          if (first) {
            D = top + G;
            first = false;
          }
          const bool draw = series->Inverted ? top + G >= D : top + G <= D;
          if (!draw) continue;
          D -= G;
          const int x = R.Left + (RightSide() ? N(10 * s) : N(5 * s));
          Canvas.TextOut(x, top, FormatLabel(scale, v));
        }
      }
      if (GridVisible) {
        SelectGridPen(Canvas, GridColor, GridStyle, GridWeighting);
        for (double v : values) {
          const int y = series->PriceToY(v);
          Canvas.MoveTo(PlotLeft, y);
          Canvas.LineTo(PlotRight, y);
        }
      }
      if (scale.MinimumUnit != 0 && scale.MaximumUnit != 0) {
        const double major = scale.MaximumUnit;
        double start = std::floor(scale.Bottom() / major) * major;
        if (scale.Bottom() < 0) start -= major;
        start += scale.MinimumUnit;
        std::vector<int> rows;
        const long long count = std::llround((scale.Top() - start) / scale.MinimumUnit);
        if (count >= 0 && count < 100000)
          for (long long k = 0; start + k * scale.MinimumUnit <= scale.Top() + 1e-9; ++k) {
            const int y = series->PriceToY(start + k * scale.MinimumUnit);
            if (y > pane->Bottom() + offY) continue;
            rows.push_back(y);
          }
        Canvas.SetPen(scale.Color, penWidth, cpsSolid);
        const int tick = N(3 * s);
        for (int y : rows) {
          if (RightSide()) {
            Canvas.MoveTo(R.Left, y);
            Canvas.LineTo(R.Left + tick, y);
          } else {
            Canvas.MoveTo(R.Right - tick, y);
            Canvas.LineTo(R.Right, y);
          }
        }
        if (MinorGridVisible) {
          SelectGridPen(Canvas, MinorGridColor, MinorGridStyle, MinorGridWeighting);
          for (int y : rows) {
            Canvas.MoveTo(PlotLeft, y);
            Canvas.LineTo(PlotRight, y);
          }
        }
      }
    }
    // Badges of the pane's first series.
    if (TSeries* first = pane->GetSeries(0)) {
      const TPriceScale& sc = *first->PriceScale();
      const bool log = first->Logarithmic && sc.Bottom() > 0 && sc.Top() > 0;
      if (log || first->Inverted) {
        TChartFontPropertiesRecord f = LabelFont();
        f.Color = clBlack;
        f.Size -= 1;
        f = Scaled(f, Chart_);
        Canvas.SetFont(f);
        Canvas.SetBrush(clWhite, cbsSolid);
        Canvas.SetPen(clBlack, penWidth, cpsSolid);
        const int C = N(2 * s);
        const int r = pane->Bottom() + offY - Canvas.TextHeight("A") - C;
        auto badge = [&](int x, const char* text) {
          const int tw = Canvas.TextWidth(text);
          Canvas.Rectangle({x - C, r - C, x + tw + C, r + G});
          Canvas.TextOut(x, r, text);
        };
        int x = RightSide() ? R.Right : R.Left + C;
        if (log) {
          const int tw = Canvas.TextWidth("Log");
          x = RightSide() ? R.Right - tw - N(6 * s) : R.Left + N(4 * s);
          badge(x, "Log");
          if (!RightSide()) x += N(4 * s) + tw;
        }
        if (first->Inverted) {
          if (RightSide())
            x -= Canvas.TextWidth("Inv") + N(6 * s);
          else
            x += C;
          badge(x, "Inv");
        }
        Canvas.SetBrush(clWhite, cbsClear);
        Canvas.SetFont(font);
      }
    }
  }
  Canvas.ClearClip();
}

void TPriceAxis::SaveToFiler(TObjectFilerObject& o) const {
  SaveGeneralToFiler(o, "Width", Width);
}

void TPriceAxis::LoadFromFiler(const TObjectFilerObject& o) {
  const TChartPriceAxisPropertiesRecord& d = Defaults;
  SetVisible(o.ReadBoolean("Visible", d.Visible));
  Width = o.ReadInteger("Width", d.Width);
  LoadGridFromFiler(o, d.GridVisible, d.GridColor, d.GridStyle);
  SetFont(AxisFontOf(const_cast<TObjectFilerObject&>(o).ReadFont("Font", ToFilerFont(d.Font))));
  ParentFont = ReadChartFontFlag(o, d.UseChartFont);
}

// --- TDateAxis ----------------------------------------------------------------------------

TDateAxis::TDateAxis(TCharter* Chart, TAxisPosition Position) : TChartAxis(Chart, Position) {
  Defaults = Position == apTop ? DefaultTopDateAxisProperties : DefaultBottomDateAxisProperties;
  Visible_ = Defaults.Visible;
  Height = Defaults.Height;
  SetFont(Font_);
  YearFont_ = Font_;
  BuildPopupMenu(PopupMenu_);
}

void TDateAxis::BuildPopupMenu(TChartMenu& Menu) {
  BuildAxisMenu(Menu, *this, "Date Axis &Properties", "Modify Properties for the Current Date Axis",
                "Display Help on the Current Date Axis");
}

void TDateAxis::UpdatePopupMenu(TPoint ScreenPoint) {
  BuildPopupMenu(PopupMenu_);
  const char* side = BottomSide() ? "Bottom" : "Top";
  PopupMenu_.Items[0].Caption = std::string(side) + " Date Axis &Properties";
  PopupMenu_.Items[0].Hint = std::string("Modify Properties for the ") + side + " Date Axis";
  PopupChartMenuAt(PopupMenu_, ScreenPoint);
}

bool TDateAxis::EditProperties() {
  if (!g_dateAxisDialog || !g_dateAxisDialog(*this)) return false;
  // 201 for the bottom axis, 200 for the top one.
  Notify(BottomSide() ? 201 : 200, "");
  return true;
}

void TDateAxis::ShowHelp() { ShowChartHelp(1510); }

void TDateAxis::SetFont(const TChartFontPropertiesRecord& Font) {
  Font_ = Font;
  LabelHeight_ = ChartTextHeight(Font_, "A") + 5;
  if (YearParentFont_) YearFont_ = Font_;
}

void TDateAxis::SetYearFont(const TChartFontPropertiesRecord& Font) {
  YearFont_ = Font;
  YearParentFont_ = false;
}

void TDateAxis::SetYearParentFont(bool Value) {
  if (Value) YearFont_ = Font_;
  YearParentFont_ = Value;
}

void TDateAxis::AssignFrom(const TDateAxis& s) {
  AssignGeneralFrom(s);
  Height = s.Height;
  LabelHeight_ = s.LabelHeight_;
  YearFont_ = s.YearFont_;
  YearParentFont_ = s.YearParentFont_;
  LabelIntervals = s.LabelIntervals;
  MajorLabelIntervals = s.MajorLabelIntervals;
  MinorLabelIntervals = s.MinorLabelIntervals;
}

namespace {
enum TLabelKind { lkTime, lkDay, lkMonth, lkYear };

const char* const kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                 "July",    "August",   "September", "October", "November", "December"};
}  // namespace

void TDateAxis::Draw(IChartCanvas& Canvas, const TRect& R, int PlotTop, int PlotBottom) {
  MajorX_.clear();
  MinorX_.clear();
  Labels_.clear();
  if (!Chart_) return;
  const double s = Chart_->OutputScale();
  const double w = Chart_->BarWidth();
  const TChartFontPropertiesRecord labelFont = LabelFont();
  Canvas.SetPen(labelFont.Color, s > 1 ? N(s) : 1, cpsSolid);
  const int borderY = BottomSide() ? N(R.Top + s) : N(R.Bottom - s);
  Canvas.MoveTo(R.Left, borderY);
  Canvas.LineTo(R.Right, borderY);
  if (!Chart_->BaseSeries()) return;
  Canvas.SetBrush(clWhite, cbsClear);
  Canvas.SetFont(Scaled(labelFont, Chart_));

  const TDateArray& dates = Chart_->DateArray();
  const TDataCompression c = Chart_->Compression();
  const int spacing = Chart_->BarSpacing();
  const int major = EffectiveInterval(MajorLabelIntervals), minor = EffectiveInterval(MinorLabelIntervals);
  const int n = static_cast<int>(dates.size());
  double x = R.Right - Chart_->RightMarginPixels();
  int m = R.Right;
  bool havePrev = false;
  int py = 0, pm = 0, pd = 0, ph = 0;
  TDateTime prevDate = 0;
  const int first = std::max(0, Chart_->FirstVisibleIndex());
  for (int i = std::min(Chart_->RightIndex(), n - 1); i >= first; --i) {
    const TDateTime date = dates[static_cast<std::size_t>(i)];
    if (date == 0) continue;
    int y, mo, d;
    DecodeDate(date, y, mo, d);
    const int h = HourOf(date);
    bool boundary = false, isMinor = false, indexZero = false;
    TLabelKind kind = lkMonth;
    const bool monthChange = havePrev && (mo != pm || y != py);
    const bool yearChange = havePrev && y != py;
    if (LabelIntervals == dliSpecificPeriods) {
      if ((i + 1) % major == 0) {
        boundary = true;
      } else if (i == 0) {
        boundary = indexZero = true;
      } else if ((i + 1) % minor == 0) {
        boundary = isMinor = true;
      }
      kind = (c == dcTick || c == dcMinute) ? lkTime : (c <= dcDaily ? lkDay : lkMonth);
    } else {
      switch (c) {
        case dcTick:
          boundary = i % 20 == 0;
          kind = lkTime;
          break;
        case dcMinute:
          if (Chart_->CompressionPeriods() < 5) {
            boundary = havePrev && (h != ph || d != pd || mo != pm || y != py);
            kind = lkTime;
            break;
          }
          [[fallthrough]];
        case dcHourly:
          boundary = havePrev && (d != pd || mo != pm || y != py);
          kind = lkDay;
          break;
        case dcDaily:
          boundary = monthChange;
          break;
        case dcWeekly:
          boundary = spacing >= 0 ? monthChange : (havePrev && mo != pm && y != py);
          break;
        case dcMonthly:
          boundary = (havePrev && mo != pm && y != py) || (monthChange && spacing >= 15);
          break;
        default:
          boundary = yearChange;
          kind = lkYear;
          break;
      }
      if (!boundary && i == 0 && c > dcHourly) boundary = indexZero = true;
    }
    TDateTime t = prevDate;
    if (boundary && indexZero) {
      // The first bar of the data starts its own period.
      x -= w;
      t = date;
    }
    if (boundary && x >= R.Left && t != 0) {
      const int gx = N(x + w);
      (isMinor ? MinorX_ : MajorX_).push_back(gx);
      if (!isMinor) {
        int ty, tm, td;
        DecodeDate(t, ty, tm, td);
        TLabelKind k = kind;
        if (k == lkMonth && (tm == 1 || c == dcQuarterly || c == dcYearly || (c == dcWeekly && spacing < 0)))
          k = lkYear;
        TChartFontPropertiesRecord f = k == lkYear && !YearParentFont_ ? YearFont_ : labelFont;
        if (k == lkTime) f.Size = 7;
        f = Scaled(f, Chart_);
        Canvas.SetFont(f);
        std::string text;
        auto width = [&](const std::string& tx) {
          return VerticalLabels ? Canvas.TextHeight(tx) : Canvas.TextWidth(tx);
        };
        if (FullDate) {
          text = FormatDateTime("ddddd", t);
        } else {
          std::string tries[3];
          switch (k) {
            case lkTime:
              tries[0] = tries[1] = tries[2] = FormatDateTime("hh:nn:ss", t);
              break;
            case lkDay:
              tries[0] = FormatDateTime("dd mmm", t);
              tries[1] = tries[2] = FormatDateTime("dd", t);
              break;
            case lkYear: {
              const std::string yyyy = FormatDateTime("yyyy", t);
              tries[0] = yyyy;
              tries[1] = FormatDateTime("yy", t);
              tries[2] = yyyy.substr(yyyy.size() - 1);
              break;
            }
            case lkMonth:
              tries[0] = kMonths[tm - 1];
              tries[1] = std::string(kMonths[tm - 1]).substr(0, 3);
              tries[2] = std::string(kMonths[tm - 1]).substr(0, 1);
              break;
          }
          for (const std::string& tr : tries)
            if (x + width(tr) < m) {
              text = tr;
              break;
            }
        }
        if (!text.empty()) {
          const int th = Canvas.TextHeight(text);
          const int band = R.Bottom - R.Top;
          int lx, ly;
          if (k == lkTime && !FullDate) {
            lx = N(w + x - width(text) / 2.0);
            ly = R.Bottom - th - 2;
            m = N(lx - 6 * s);
          } else {
            lx = N(x + 2 * s + w);
            ly = R.Top + (band - th) / 2;
            if (VerticalLabels) {
              ly = N(R.Top + 5 * s);
              lx += th / 2;
            }
            m = N(x - 2 * s);
          }
          if (VerticalLabels)
            Canvas.TextOutRotated(lx, ly, text);
          else
            Canvas.TextOut(lx, ly, text);
          Labels_.push_back({lx, text, k == lkYear});
          const int tx = N(x + w);
          Canvas.SetPen(labelFont.Color, s > 1 ? N(s) : 1, cpsSolid);
          if (k == lkTime && !FullDate) {
            Canvas.MoveTo(tx, R.Top);
            Canvas.LineTo(tx, ly);
          } else if (BottomSide()) {
            Canvas.MoveTo(tx, N(R.Top + s));
            Canvas.LineTo(tx, VerticalLabels ? N(R.Top + 4 * s) : R.Bottom);
          } else {
            Canvas.MoveTo(tx, N(R.Bottom - s));
            Canvas.LineTo(tx, VerticalLabels ? N(R.Bottom - 4 * s) : R.Top);
          }
        }
      }
    }
    havePrev = true;
    py = y;
    pm = mo;
    pd = d;
    ph = h;
    prevDate = date;
    x -= w;
  }
  if (GridVisible) {
    SelectGridPen(Canvas, GridColor, GridStyle, GridWeighting);
    for (int gx : MajorX_) {
      Canvas.MoveTo(gx, N(s + PlotTop));
      Canvas.LineTo(gx, PlotBottom);
    }
  }
  if (MinorGridVisible) {
    SelectGridPen(Canvas, MinorGridColor, MinorGridStyle, MinorGridWeighting);
    for (int gx : MinorX_) {
      Canvas.MoveTo(gx, N(s + PlotTop));
      Canvas.LineTo(gx, PlotBottom);
    }
  }
}

void TDateAxis::SaveToFiler(TObjectFilerObject& o) const {
  SaveGeneralToFiler(o, "Height", Height);
}

void TDateAxis::LoadFromFiler(const TObjectFilerObject& o) {
  const TChartDateAxisPropertiesRecord& d = Defaults;
  auto& obj = const_cast<TObjectFilerObject&>(o);
  SetVisible(o.ReadBoolean("Visible", d.Visible));
  Height = o.ReadInteger("Height", d.Height);
  LoadGridFromFiler(o, d.GridVisible, d.GridColor, d.GridStyle);
  const TChartFontPropertiesRecord f = AxisFontOf(obj.ReadFont("Font", ToFilerFont(d.Font)));
  ParentFont = ReadChartFontFlag(o, d.UseChartFont);
  const TChartFontPropertiesRecord y = AxisFontOf(obj.ReadFont("YearFont", ToFilerFont(d.YearFont)));
  const bool yearParent = o.ReadBoolean("UseChartFontYear", d.UseChartFontYear);
  SetFont(f);
  SetYearFont(y);
  SetYearParentFont(yearParent);
}

}  // namespace mivo
