#include "chart/ChartSeriesInitialisationUnit.h"

#include "chart/MIVOCharterBarSeries.h"
#include "chart/MIVOCharterCandleSeries.h"
#include "chart/MIVOCharterLineSeries.h"
#include "chart/MIVOCharterPointFigureSeries.h"
#include "chart/MIVOCharterPointSwingSeries.h"
#include "chart/MIVOCharterSwingSeries.h"

namespace mivo {

void RegisterBarSeries() {
  if (ChartSeriesTypes().IndexOfExact("Bar") >= 0) return;
  ChartSeriesTypes().Add("Bar", MakeMainSeriesAgent<TBarSeries>("TBarSeries", "Bar"));
}

void RegisterCandleSeries() {
  if (ChartSeriesTypes().IndexOfExact("CandleStick") >= 0) return;
  ChartSeriesTypes().Add("CandleStick", MakeMainSeriesAgent<TCandleSeries>("TCandleSeries", "CandleStick"));
}

void RegisterLineSeries() {
  if (ChartSeriesTypes().IndexOfExact("Line") >= 0) return;
  ChartSeriesTypes().Add("Line", std::make_unique<TLineSeriesAgent>());  // reads its defaults itself
}

void RegisterChartSeries() {
  RegisterBarSeries();
  RegisterCandleSeries();
  RegisterLineSeries();
  RegisterPointFigureSeries();
  RegisterPointSwingSeries();
  RegisterTimeSwingSeries();
}

}  // namespace mivo
