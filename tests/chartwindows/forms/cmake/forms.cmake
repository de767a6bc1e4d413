# The chart property dialogs, driven offscreen.
mivo_test(test_chartwindows_forms QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/QtTestMain.cpp DialogTestSupport.cpp ChartDialogsTest.cpp
          IndicatorDialogsTest.cpp
  LIBS mivo_chartwindows_forms)
