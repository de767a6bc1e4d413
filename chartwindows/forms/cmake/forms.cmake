# The chart property dialogs: chart, axes, highlighters, indicators and the
# shared default settings question.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES
  ChartDialogSupport.cpp
  DefaultSettingsForm.cpp
  HiLitePropertiesForm.cpp
  ChartPropertiesForm.cpp
  AxisPropertiesForms.cpp
  IndicatorPropertiesForm.cpp
  MultipleMAPropertiesForm.cpp
  ChartDialogs.cpp)
list(APPEND MIVO_DEPS mivo_chart mivo_hilites mivo_indicators mivo_platform_qt Qt6::Widgets)
