# "Fundamental Data" from the main frame's data edit command, printed to PDF.
mivo_test(test_fundamentals_data_editor QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp EditFundamentalDataTest.cpp
  LIBS mivo_fundamentals_forms mivo_shell_forms mivo_shell mivo_database mivo_platform_qt)
add_dependencies(test_fundamentals_data_editor Gravelle)
