# The transfer, cash, interest, dividend, split, fill order and brokerage
# dialogs, and the account and portfolio dialogs, offscreen.
mivo_test(test_portfolio_forms_entrydialogs QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp EntryDialogsTest.cpp AccountDialogsTest.cpp
    AccountDetailTest.cpp
  LIBS mivo_portfolio_forms mivo_shell_forms mivo_database mivo_options)
