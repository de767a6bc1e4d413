#include "chart/MIVOCharterLineSeries.h"

#include <cstdlib>

#include "chart/MIVOCharter.h"

namespace mivo {

TLineSeries::TLineSeries() {
  Color = DefaultColor = clRed;
  UpColor = DefaultUpColor = clRed;
  DownColor = DefaultDownColor = clRed;
  HighlightColor = DefaultHighlightColor = clBlue;
  Parameters_.Add(std::make_unique<TSeriesParameter>(1, "Data Field", std::string("Close")));
  PriceScale()->Color = PriceScale()->DefaultColor;
  LoadDefaultSettings();
}

std::string TLineSeries::DataField() const { return Parameters_.GetItem(0)->AsText(); }

std::string TLineSeries::GetTitle() const { return TMainSeries::GetTitle() + " [" + DataField() + "]"; }

void TLineSeries::ResolveDataField() {
  TSeriesData* data = GetSeriesData();
  if (!data) return;
  TSeriesParameter* p = Parameters_.GetItem(0);
  if (data->IndexOfField(DataField()) >= 0) return;
  const std::string def = std::get<std::string>(p->DefaultValue);
  if (data->IndexOfField(def) >= 0)
    p->Value = def;
  else if (data->IndexOfField("Close") >= 0)
    p->Value = std::string("Close");
  else if (data->FieldCount() > 0)
    p->Value = data->FieldNames().front();
}

void TLineSeries::SetSeriesData(TSeriesData* Data) {
  if (!Data) return;
  TMainSeries::SetSeriesData(Data);
  ResolveDataField();
}

bool TLineSeries::SetCompression(TDataCompression Compression, int Periods) {
  const bool changed = TMainSeries::SetCompression(Compression, Periods);
  if (changed) ResolveDataField();
  return changed;
}

void TLineSeries::GetValueRange(double& High, double& Low, TDateTime From, TDateTime To) const {
  High = Low = 0;
  TSeriesData* data = GetSeriesData();
  if (!data || !data->LocateOnOrAfter(From)) return;
  const int col = data->IndexOfField(DataField());
  while (!data->Eof() && data->CurrentDate() <= To) {
    const double v = col < 0 ? 0 : data->GetValue(col);
    if (v > High) High = v;
    if (Low == 0 || (v < Low && v != 0)) Low = v;
    data->Next();
  }
}

void TLineSeries::DrawRange(IChartCanvas& Canvas, int FirstIndex, int LastIndex) {
  LastX_ = LastY_ = 0;
  TMainSeries::DrawRange(Canvas, FirstIndex, LastIndex);
}

void TLineSeries::DrawRangeAt(IChartCanvas& Canvas, int, int X, TDateTime, TDateTime Date) {
  TSeriesData* data = GetSeriesData();
  if (!data || !data->Locate(Date)) return;
  const int col = data->IndexOfField(DataField());
  const int y = PriceToY(col < 0 ? 0 : data->GetValue(col));
  if (LastY_ == 0 || LastX_ < X) {
    LastX_ = X;
    LastY_ = y;
    return;
  }
  SelectPen(Canvas, Color);
  Canvas.MoveTo(LastX_, LastY_);
  Canvas.LineTo(X, y);
  LastX_ = X;
  LastY_ = y;
}

int TLineSeries::GetYAtDate(TDateTime Date) const {
  TSeriesData* data = GetSeriesData();
  if (!data || !data->Locate(Date)) return 0;
  const int col = data->IndexOfField(DataField());
  return PriceToY(col < 0 ? 0 : data->GetValue(col));
}

bool TLineSeries::HitTest(int X, int Y) {
  TCharter* chart = Chart();
  if (!chart) return false;
  TSeriesData* data = GetSeriesData();
  if (!data || !data->Locate(chart->XToDate(X))) return false;
  const int col = data->IndexOfField(DataField());
  return std::abs(Y - PriceToY(col < 0 ? 0 : data->GetValue(col))) <= 5;
}

TLineSeriesAgent::TLineSeriesAgent()
    : TMainSeriesAgent([] { return std::unique_ptr<TSeries>(new TLineSeries()); }, "TLineSeries", "Line") {
  Parameters().Add(std::make_unique<TSeriesParameter>(1, "Data Field", std::string("Close")));
  LoadDefaultSettings();
}

}  // namespace mivo
