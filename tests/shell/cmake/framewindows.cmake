# The real windows opened from the main frame's menus: in front, named alike
# by the frame and the Page Monitor, one tool bar, the menu keys.
find_package(Qt6 REQUIRED COMPONENTS Test)
mivo_test(test_shell_frame_windows QT TIMEOUT 300
  SOURCES ShellTestMain.cpp FrameWindowsTest.cpp
  LIBS mivo_backtest_forms mivo_chartwindows_forms mivo_scanner_forms mivo_portfolio_forms mivo_optionquotes_forms
       mivo_options_forms mivo_optionanalysis_forms mivo_reports_forms mivo_shell_forms mivo_shell mivo_database
       mivo_options mivo_indicators mivo_drawingtools Qt6::Test)
add_dependencies(test_shell_frame_windows Gravelle)
