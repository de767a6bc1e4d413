# Chart canvas, screen buffer and the chart widget.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES ChartCanvasQt.cpp ChartControl.cpp)
list(APPEND MIVO_DEPS mivo_chart mivo_platform_qt Qt6::Widgets)
