# The option crosstab in a small host over a quoted chain, offscreen.
find_package(Qt6 REQUIRED COMPONENTS Test)
mivo_test(test_optionanalysis_crosstab QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp OptionCrosstabTest.cpp
  LIBS mivo_optionanalysis_forms mivo_options Qt6::Test)
