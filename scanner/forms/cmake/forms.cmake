# The scanner window, a child window of the main frame, with the results frame
# and the parameter forms of the comparison, signal and number-of-days criteria.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES ScannerWindow.cpp ScanResultsFrame.cpp ScannerParameterForms.cpp RtfTextEdit.cpp)
list(APPEND MIVO_DEPS mivo_scanner mivo_online mivo_watchlists mivo_shell_kit_forms mivo_chartwindows_forms mivo_platform_qt Qt6::Widgets Qt6::PrintSupport)
list(APPEND MIVO_PUBLIC mivo_shell_kit mivo_shell_kit_forms)
