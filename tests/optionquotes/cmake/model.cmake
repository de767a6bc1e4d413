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
