# The chart frame other windows embed.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES FrameMivoChartUnit.cpp)
list(APPEND MIVO_DEPS mivo_chart_forms mivo_indicators mivo_hilites mivo_shell Qt6::Widgets)
list(APPEND MIVO_DEPS mivo_shell_kit)
list(APPEND MIVO_PUBLIC mivo_chart_forms mivo_database mivo_hilites mivo_indicators mivo_shell_kit_forms)
