# Choosing what to chart: frame layouts and the chart choice dialogs, offscreen.
mivo_test(test_chartwindows_choosing QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/QtTestMain.cpp DialogTestSupport.cpp FrameLayoutsTest.cpp FramePanelsTest.cpp
          ChartChoiceDialogsTest.cpp IndicatorChoiceDialogsTest.cpp
          NavigationFrameTest.cpp
  LIBS mivo_chartwindows_forms)
