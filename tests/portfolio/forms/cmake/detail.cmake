# The portfolio detail window over the store's temporary tables, offscreen.
mivo_test(test_portfolio_forms_detail QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp PortfolioDetailTest.cpp
  LIBS mivo_portfolio_forms mivo_shell_forms mivo_database mivo_options)
# The delete confirmation, the holding selection and the transactions frame, offscreen.
mivo_test(test_portfolio_forms_dialogs QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp PortfolioDialogsTest.cpp FrameTransactionsTest.cpp
  LIBS mivo_portfolio_forms mivo_shell_forms mivo_database mivo_options)
