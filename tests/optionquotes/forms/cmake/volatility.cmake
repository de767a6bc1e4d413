# The custom download dialog, from the chart's custom download.
mivo_test(test_optionquotes_downloadcustom QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp DownloadCustomDialogTest.cpp
  LIBS mivo_shell_forms mivo_optionquotes_forms mivo_shell mivo_portfolio)
# The option volatility calculator from the main frame's command.
mivo_test(test_optionquotes_volatilitycalculator QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp OptionVolatilityTest.cpp
  LIBS mivo_shell_forms mivo_optionquotes_forms mivo_options_forms mivo_options mivo_portfolio_forms)
add_dependencies(test_optionquotes_volatilitycalculator pricora)
# The volatility skew window over a fixture chain, from the main frame's command.
mivo_test(test_optionquotes_volatilityskew QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp VolatilitySkewTest.cpp
  LIBS mivo_shell_forms mivo_optionquotes_forms mivo_options_forms mivo_options mivo_portfolio_forms Qt6::Charts)
# The volatility chart and its plots dialog over a price database written
# through the MIVO Int plug-in, from the main frame's command.
mivo_test(test_optionquotes_volatilitychart QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp VolatilityChartTest.cpp
          ${PROJECT_SOURCE_DIR}/tests/shell/PriceDataFixture.h
  LIBS mivo_optionquotes_forms mivo_shell_forms mivo_indicators mivo_chart mivo_chartwindows_forms)
add_dependencies(test_optionquotes_volatilitychart Gravelle)
