# The option model dialogs' list entries and steps rule.
mivo_test(test_optionquotes_model
  SOURCES OptionModelChoicesTest.cpp
  LIBS mivo_optionquotes)
