#pragma once
// Registers the six forms of the main price series, in menu order: "Bar",
// "CandleStick", "Line", "Point & Figure", "Point Swing", "Time Swing".
// Each routine adds its kind only when the caption is not yet registered.
namespace mivo {

void RegisterBarSeries();
void RegisterCandleSeries();
void RegisterLineSeries();
void RegisterChartSeries();

}  // namespace mivo
