# The option scanner window ("Trade Finder"), its settings and its scans on the scan service.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../OptionScannerForm.cpp ${CMAKE_CURRENT_LIST_DIR}/../OptionScannerDocuments.cpp
     ${CMAKE_CURRENT_LIST_DIR}/../OptionScannerResults.cpp ${CMAKE_CURRENT_LIST_DIR}/../OptionScannerActions.cpp
     ${CMAKE_CURRENT_LIST_DIR}/../OptionScannerChart.cpp)
list(APPEND MIVO_DEPS mivo_optionquotes mivo_online mivo_watchlists mivo_scanner mivo_scanner_forms mivo_portfolio
     mivo_chartwindows_forms mivo_chart mivo_chart_forms mivo_indicators mivo_shell_forms Qt6::Widgets)
