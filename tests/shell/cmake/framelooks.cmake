# The frame's looks as a new user meets them after a first start, driven from
# its menus: the Page Monitor's rows, the button bar after its buttons ran,
# the security's name in the portfolio's Enter Transaction dialog.
find_package(Qt6 REQUIRED COMPONENTS Test)
mivo_test(test_shell_frame_looks QT TIMEOUT 300
  SOURCES ShellTestMain.cpp FrameLooksTest.cpp
  LIBS mivo_app_install mivo_setup_datawizards mivo_setup_forms mivo_backtest_forms mivo_portfolio_forms
       mivo_chartwindows_forms mivo_shell_forms mivo_shell mivo_database Qt6::Test Qt6::Widgets)
add_dependencies(test_shell_frame_looks Gravelle mivo_funddb_seed)
