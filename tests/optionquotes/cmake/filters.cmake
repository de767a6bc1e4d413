# The option filters dialog's loading and storing, value texts and name checks.
mivo_test(test_optionquotes_filters
  SOURCES OptionFilterEditingTest.cpp
  LIBS mivo_optionquotes)
