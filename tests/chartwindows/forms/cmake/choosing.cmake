# Choosing what to chart: frame layouts, the chart choice dialogs, the symbol
# entry frame and the navigation frame, offscreen over a private config folder.
find_package(Qt6 REQUIRED COMPONENTS Test)
mivo_test(test_chartwindows_choosing QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp DialogTestSupport.cpp FrameLayoutsTest.cpp FramePanelsTest.cpp
          ChartChoiceDialogsTest.cpp IndicatorChoiceDialogsTest.cpp SymbolLookupFrameTest.cpp
          NavigationFrameTest.cpp LookupTestSupport.h
  LIBS mivo_chartwindows_forms Qt6::Test)
