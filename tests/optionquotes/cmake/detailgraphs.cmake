# The option graphs' per-bar values, titles and history requests.
mivo_test(test_optionquotes_detailgraphs
  SOURCES OptionDetailGraphsTest.cpp ${PROJECT_SOURCE_DIR}/tests/options/ChainFixture.h
  LIBS mivo_optionquotes mivo_options)
add_dependencies(test_optionquotes_detailgraphs pricora)
