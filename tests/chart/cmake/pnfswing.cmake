# Point-and-figure columns, swing computation against hand-worked fixtures,
# swing series, the six series kinds, and rendered pictures of both charts.
mivo_test(test_chart_pnfswing
  SOURCES PointFigureTest.cpp SwingFunctionsTest.cpp SwingSeriesTest.cpp
  LIBS mivo_chart)
mivo_test(test_chart_pnfswing_render QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/QtTestMain.cpp PnfSwingRenderTest.cpp
  LIBS mivo_chart_forms)
