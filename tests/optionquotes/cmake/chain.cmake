# The option chain lists' column set, row texts and part sizes.
mivo_test(test_optionquotes_chain
  SOURCES OptionChainColumnsTest.cpp ${PROJECT_SOURCE_DIR}/tests/options/ChainFixture.h
  LIBS mivo_optionquotes mivo_options)
