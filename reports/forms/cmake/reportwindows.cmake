# The report list, the report window with its preview and the portfolio
# report parameter dialog.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES ReportWindows.cpp ReportParamsForm.cpp)
list(APPEND MIVO_DEPS mivo_reports mivo_shell_kit_forms mivo_core_forms Qt6::Widgets Qt6::PrintSupport)
