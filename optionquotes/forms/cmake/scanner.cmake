# The option scanner window ("Trade Finder"), its settings and its scans on the scan service.
# The symbol downloader of the scans sits in the online windows library.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../OptionScannerForm.cpp ${CMAKE_CURRENT_LIST_DIR}/../OptionScannerDocuments.cpp
     ${CMAKE_CURRENT_LIST_DIR}/../OptionScannerResults.cpp ${CMAKE_CURRENT_LIST_DIR}/../OptionScannerActions.cpp
     ${CMAKE_CURRENT_LIST_DIR}/../OptionScannerChart.cpp)
# Its window header keeps the rows of the remote-action log it asked for.
list(APPEND MIVO_PUBLIC mivo_online)
list(APPEND MIVO_DEPS mivo_optionquotes mivo_online mivo_online_forms mivo_watchlists mivo_scanner mivo_scanner_forms mivo_portfolio
     mivo_chartwindows_forms mivo_chart mivo_chart_forms mivo_indicators mivo_shell_kit_forms Qt6::Widgets)
