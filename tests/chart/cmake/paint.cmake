# Painting of axes, series and text items through a recording canvas, and
# rendered charts probed pixel by pixel.
mivo_test(test_chart_paint
  SOURCES PaintModelTest.cpp PaintDefaultsTest.cpp
  LIBS mivo_chart)
mivo_test(test_chart_render QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/QtTestMain.cpp PaintRenderTest.cpp
  LIBS mivo_chart_forms)
