#include "chart/MIVOCharterCandleSeries.h"

#include <algorithm>

#include "chart/MIVOCharter.h"
#include "chart/MIVOCharterBarSeries.h"

namespace mivo {

TCandleSeries::TCandleSeries() {
  UpColor = DefaultUpColor = clGreen;
  DownColor = DefaultDownColor = clRed;
  HighlightColor = DefaultHighlightColor = clBlue;
  Color = DefaultColor;
  Parameters_.Add(std::make_unique<TSeriesParameter>(0, "BullishSolid", false));
  PriceScale()->Color = PriceScale()->DefaultColor;
  LoadDefaultSettings();
}

void TCandleSeries::SetSeriesData(TSeriesData* Data) {
  if (!Data) return;
  TMainSeries::SetSeriesData(Data);
  OpenColumn_ = Data->IndexOfField("Open");
  HighColumn_ = Data->IndexOfField("High");
  LowColumn_ = Data->IndexOfField("Low");
  CloseColumn_ = Data->IndexOfField("Close");
}

int TCandleSeries::HalfWidth() const {
  const int B = DrawBarSpacing();
  const double s = DrawScale();
  if (B <= -1) return 0;  // one pixel wide at the narrowest spacings
  if (B <= 3) return RoundHalfEven(s);
  return RoundHalfEven((B + 2) / 2.0 - s);
}

void TCandleSeries::DrawRangeAt(IChartCanvas& Canvas, int, int X, TDateTime, TDateTime Date) {
  TSeriesData* data = GetSeriesData();
  if (!data || !data->Locate(Date)) return;
  auto value = [&](int col) { return col < 0 ? 0.0 : data->GetValue(col); };
  const double o = value(OpenColumn_), h = value(HighColumn_), l = value(LowColumn_), c = value(CloseColumn_);
  const TColor colour = BarColour(Date, o, h, l, c);
  SelectPen(Canvas, colour);
  const int yH = PriceToY(h), yL = PriceToY(l), yO = PriceToY(o), yC = PriceToY(c);
  const double s = DrawScale(), w = s * Weighting;
  if (!Inverted) {
    Canvas.MoveTo(X, yH);
    Canvas.LineTo(X, std::max(yH, RoundHalfEven(s + yL - w)));
  } else {
    Canvas.MoveTo(X, yL);
    Canvas.LineTo(X, std::max(yL, RoundHalfEven(s + yH - w)));
  }
  const TColor fill = c >= o ? (BullishSolid ? clGreen : clWhite) : colour;
  const int hw = HalfWidth();
  if (o == c) {
    Canvas.MoveTo(X - hw, yO);
    Canvas.LineTo(RoundHalfEven(s + hw + X), yO);
  } else {
    Canvas.SetBrush(fill, cbsSolid);
    Canvas.Rectangle({X - hw, std::min(yO, yC), RoundHalfEven(s + hw + X), std::max(yO, yC)});
  }
}

int TCandleSeries::GetYAtDate(TDateTime Date) const {
  TSeriesData* data = GetSeriesData();
  if (!data || !data->Locate(Date)) return 0;
  return PriceToY(data->GetValueByName("Close"));
}

bool TCandleSeries::HitTest(int X, int Y) {
  TCharter* chart = Chart();
  return chart && HitsBarAt(*this, Y, chart->XToDate(X));
}

void TCandleSeries::DrawBarAt(int X, TDateTime Date) {
  if (Canvas) DrawRangeAt(*Canvas, X, X, Date, Date);
}

}  // namespace mivo
