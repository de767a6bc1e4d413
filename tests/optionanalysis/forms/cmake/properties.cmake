# "Configure View" over a view list in a temporary folder, offscreen.
find_package(Qt6 REQUIRED COMPONENTS Test)
mivo_test(test_optionanalysis_properties QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp CrosstabPropertiesTest.cpp
  LIBS mivo_optionanalysis_forms mivo_options Qt6::Test)
