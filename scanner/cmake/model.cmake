# Criteria items, market-scan and option-scan files, scan results and the local scan.
list(APPEND MIVO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../ScannerItems.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../ScannerFiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../ScannerCriteria.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../ScannerResults.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../MarketScannerLocal.cpp)
list(APPEND MIVO_DEPS mivo_core mivo_settings mivo_database)
