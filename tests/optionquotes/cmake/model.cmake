# The option model dialogs' list entries and steps rule.
mivo_test(test_optionquotes_model
  SOURCES OptionModelChoicesTest.cpp
  LIBS mivo_optionquotes)
# The dividend amount texts.
mivo_test(test_optionquotes_dividends
  SOURCES DividendAmountTest.cpp
  LIBS mivo_optionquotes)
# The option scanner's request documents, filter walk and value checks.
mivo_test(test_optionquotes_scanrequest
  SOURCES OptionScanRequestTest.cpp
  LIBS mivo_optionquotes)
# The option quotes window's filtered chain and shown strategy, without a window.
mivo_test(test_optionquotes_shownoptions
  SOURCES ShownOptionsTest.cpp
  LIBS mivo_optionquotes mivo_options)
# The saved analyses' trades, groups, rows and details over the stores of a temporary folder.
mivo_test(test_optionquotes_savedanalyses_model
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp SavedAnalysesTest.cpp
  LIBS mivo_optionquotes mivo_options mivo_portfolio_store mivo_options_store mivo_portfolio mivo_database)
# The option scanner's result rows, the symbols scanned and the contracts kept.
mivo_test(test_optionquotes_scanresultrows
  SOURCES OptionScanResultRowsTest.cpp
  LIBS mivo_optionquotes mivo_options)
