# The chart model: plain C++ over the core model; the widget comes later.
list(APPEND MIVO_SOURCES
  ChartAxes.cpp
  ChartCanvas.cpp
  ChartDefaultSettings.cpp
  ChartRegistries.cpp
  ChartTypes.cpp
  ChartWindow.cpp
  DrawingTool.cpp
  MIVOCharter.cpp
  Series.cpp
  TextItem.cpp
  VKTSecuritySeriesData.cpp)
list(APPEND MIVO_DEPS mivo_core)
