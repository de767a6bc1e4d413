# The manual volatility dialog over a small fixture underlying.
mivo_test(test_optionquotes_manualvolatility QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp ManualVolatilityDialogTest.cpp
          ${PROJECT_SOURCE_DIR}/tests/options/ChainFixture.h
  LIBS mivo_shell_forms mivo_optionquotes_forms mivo_options)
