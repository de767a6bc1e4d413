# The chart property dialogs: chart, axes, highlighters, indicators, the line
# tools and the shared default settings question.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES
  ChartDialogSupport.cpp
  DefaultSettingsForm.cpp
  HiLitePropertiesForm.cpp
  ChartPropertiesForm.cpp
  AxisPropertiesForms.cpp
  IndicatorPropertiesForm.cpp
  MultipleMAPropertiesForm.cpp
  DrawingToolPropertiesForm.cpp
  ChartDialogs.cpp)
list(APPEND MIVO_DEPS mivo_chart mivo_drawingtools mivo_hilites mivo_indicators mivo_platform_qt Qt6::Widgets)
