# The information frame under a chart and the chart spacer.
list(APPEND MIVO_SOURCES InformationFrame.cpp ChartSpacer.cpp)
