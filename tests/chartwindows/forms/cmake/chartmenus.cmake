# The chart control with the program's dialogs: object menus, double-clicks,
# copying, GIF pictures and the data read-outs, driven offscreen.
find_package(Qt6 REQUIRED COMPONENTS Test)
mivo_test(test_chartwindows_chartmenus QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/QtTestMain.cpp DialogTestSupport.cpp ChartObjectMenusTest.cpp
  LIBS mivo_chartwindows_forms Qt6::Test)
