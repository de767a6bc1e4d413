# The dividend entry dialog over a symbols database in a temporary folder.
mivo_test(test_optionquotes_dividenddialog QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp DividendEntryDialogTest.cpp
          ${PROJECT_SOURCE_DIR}/tests/database/SymbolsDbFixture.h
  LIBS mivo_shell_forms mivo_optionquotes_forms mivo_database)
