# The indicator, signal and chart price criteria and their registration at start-up.
list(APPEND MIVO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../SeriesComparison.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../IndicatorScannerItems.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../ChartScannerItems.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../ScannerInitialisationUnit.cpp)
list(APPEND MIVO_DEPS mivo_indicators mivo_chart)
list(APPEND MIVO_PUBLIC mivo_hilites)
