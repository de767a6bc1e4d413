#include "chart/MIVOCharterBarSeries.h"

#include <algorithm>

#include "chart/MIVOCharter.h"

namespace mivo {

TBarSeries::TBarSeries() {
  Color = DefaultColor = clBlack;
  UpColor = DefaultUpColor = clGreen;
  DownColor = DefaultDownColor = clRed;
  HighlightColor = DefaultHighlightColor = clBlue;
  Weighting = DefaultWeighting;
  PriceScale()->Color = PriceScale()->DefaultColor;
  LoadDefaultSettings();
}

void TBarSeries::LookUpColumns() {
  TSeriesData* data = GetSeriesData();
  if (!data) return;
  auto col = [&](const char* name) { return std::max(0, data->IndexOfField(name)); };
  OpenColumn_ = col("Open");
  HighColumn_ = col("High");
  LowColumn_ = col("Low");
  CloseColumn_ = col("Close");
}

void TBarSeries::SetSeriesData(TSeriesData* Data) {
  if (!Data) return;
  TMainSeries::SetSeriesData(Data);
  LookUpColumns();
}

bool TBarSeries::SetCompression(TDataCompression Compression, int Periods) {
  const bool changed = TMainSeries::SetCompression(Compression, Periods);
  if (changed) LookUpColumns();
  return changed;
}

void TBarSeries::DrawRangeAt(IChartCanvas& Canvas, int, int X, TDateTime, TDateTime Date) {
  TSeriesData* data = GetSeriesData();
  if (!data || !data->Locate(Date)) return;
  const double o = data->GetValue(OpenColumn_), h = data->GetValue(HighColumn_), l = data->GetValue(LowColumn_),
               c = data->GetValue(CloseColumn_);
  SelectPen(Canvas, BarColour(Date, o, h, l, c));
  const int yH = PriceToY(h), yL = PriceToY(l), yO = PriceToY(o), yC = PriceToY(c);
  const double s = DrawScale(), w = s * Weighting;
  const int B = DrawBarSpacing();
  int e;
  if (!Inverted)
    e = w > 1 ? std::max(yH, RoundHalfEven(yL + s - w)) : std::max(yH, RoundHalfEven(yL + w));
  else
    e = w > 1 ? std::min(yH, RoundHalfEven(yL - s + w)) : std::min(yH, RoundHalfEven(yL - w));
  Canvas.MoveTo(X, yH);
  Canvas.LineTo(X, e);
  if (e == yH && w > 1 && B <= -2) {
    // A bar flattened to nothing at the narrowest spacings still shows its close.
    Canvas.SetPen(BarColour(Date, o, h, l, c), 1, cpsSolid);
    Canvas.MoveTo(X + 1, yC);
    Canvas.LineTo(X, yC);
    SelectPen(Canvas, BarColour(Date, o, h, l, c));
  }
  const int t = B / s > 5 ? RoundHalfEven(3 * s) : RoundHalfEven(s);
  if (B >= 0) {
    Canvas.MoveTo(X - t, yO);
    Canvas.LineTo(X, yO);
  }
  if (B >= -1) {
    Canvas.MoveTo(X, yC);
    Canvas.LineTo(X + t + 1, yC);
  }
}

int TBarSeries::GetYAtDate(TDateTime Date) const {
  TSeriesData* data = GetSeriesData();
  if (!data || !data->Locate(Date)) return 0;
  return PriceToY(data->GetValueByName("Close"));
}

bool HitsBarAt(const TSeries& Series, int Y, TDateTime Date) {
  TSeriesData* data = Series.GetSeriesData();
  if (!data || !data->Locate(Date)) return false;
  const int yH = Series.PriceToY(data->GetValueByName("High")), yL = Series.PriceToY(data->GetValueByName("Low"));
  if (!Series.Inverted) return Y >= yH - 5 && Y <= yL + 5;
  return Y >= yL - 5 && Y <= yH + 5;
}

bool TBarSeries::HitTest(int X, int Y) {
  TCharter* chart = Chart();
  return chart && HitsBarAt(*this, Y, chart->XToDate(X));
}

void TBarSeries::DrawBarAt(int X, TDateTime Date) {
  if (Canvas) DrawRangeAt(*Canvas, X, X, Date, Date);
}

}  // namespace mivo
