# A holding bought and sold down from the Portfolio Manager, the program
# installed as it installs itself, against the Stock Holding report.
mivo_test(test_portfolio_forms_selldown QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp SellDownTest.cpp
  LIBS mivo_app_install mivo_shell_forms mivo_shell mivo_database Qt6::Widgets Qt6::Test)
