# The option crosstab in a small host over a quoted chain, offscreen.
find_package(Qt6 REQUIRED COMPONENTS Test)
mivo_test(test_optionanalysis_crosstab QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp OptionCrosstabTest.cpp
  LIBS mivo_optionanalysis_forms mivo_options Qt6::Test)
# The same under AddressSanitizer: an edit ended by a key rebuilds the summary
# tree, and the key's move must not reach the freed node.
mivo_test(test_optionanalysis_crosstab_asan QT SANITIZE address
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp OptionCrosstabTest.cpp
  SANITIZED_SOURCES ${PROJECT_SOURCE_DIR}/shell/kit/PropertyEditLink.cpp ${PROJECT_SOURCE_DIR}/shell/kit/StringTreeView.cpp
  LIBS mivo_optionanalysis_forms mivo_options Qt6::Test)
