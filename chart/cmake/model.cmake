# The chart model: plain C++ over the core model; the widget comes later.
list(APPEND MIVO_SOURCES
  ChartAxes.cpp
  ChartCanvas.cpp
  ChartDefaultSettings.cpp
  ChartPaint.cpp
  ChartPrinting.cpp
  ChartRegistries.cpp
  ChartTypes.cpp
  ChartWindow.cpp
  Crosshair.cpp
  DrawingTool.cpp
  MIVOCharter.cpp
  MIVOCharterBarSeries.cpp
  MIVOCharterCandleSeries.cpp
  MIVOCharterLineSeries.cpp
  MIVOCharterMainSeries.cpp
  Series.cpp
  TextItem.cpp
  VKTSecuritySeriesData.cpp)
list(APPEND MIVO_DEPS mivo_core)
