# The chart frame other windows embed.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES FrameMivoChartUnit.cpp)
list(APPEND MIVO_DEPS mivo_chart_forms mivo_indicators mivo_hilites mivo_shell Qt6::Widgets)
