mivo_test(test_elliottwave_hilite SOURCES ${PROJECT_SOURCE_DIR}/tests/support/QtTestMain.cpp ElliottWaveHiLiteTest.cpp
  LIBS mivo_elliottwave mivo_chart_forms QT)
find_package(Qt6 REQUIRED COMPONENTS Test)
# The popups of every registered series and HiLite kind, and the Elliott
# HiLite's own item from a right click on a chart control.
mivo_test(test_elliottwave_popups SOURCES ${PROJECT_SOURCE_DIR}/tests/support/QtTestMain.cpp SeriesPopupsTest.cpp
  LIBS mivo_elliottwave mivo_chart_forms Qt6::Test QT)
