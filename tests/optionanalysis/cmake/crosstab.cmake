# The option crosstab's legs, cells and strategy rows over a quoted chain, without a window.
mivo_test(test_optionanalysis_crosstab_model
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp CrosstabModelTest.cpp
  LIBS mivo_optionanalysis mivo_options mivo_portfolio mivo_database)
