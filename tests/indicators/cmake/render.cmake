# Signal bands and markers painted by the program's Qt canvas, offscreen.
find_package(Qt6 REQUIRED COMPONENTS Test)
mivo_test(test_indicator_signal_render QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/QtTestMain.cpp SignalBandsRenderTest.cpp
  LIBS mivo_indicators mivo_chart_forms Qt6::Test)
