# The ellipsis label, offscreen.
mivo_test(test_optionanalysis_forms_ellipsislabel QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp ElipsisLabelTest.cpp
  LIBS mivo_optionanalysis_forms mivo_settings)
