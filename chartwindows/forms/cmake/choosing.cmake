# Choosing what to chart: frame layouts, the new-chart and chart choice
# dialogs, the indicator choice dialogs and the navigation frame.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES FrameLayouts.cpp FramePanels.cpp ChartTemplateInfo.cpp SymbolLookupFrame.cpp ChartChoiceDialogs.cpp IndicatorChoiceDialogs.cpp NavigationFrame.cpp)
list(APPEND MIVO_DEPS mivo_chart mivo_indicators mivo_platform_qt mivo_platform Qt6::Widgets)
