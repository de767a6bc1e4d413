mivo_test(test_chart_model
  SOURCES SeriesTest.cpp ChartLayoutTest.cpp DateArrayTest.cpp CharterTest.cpp FilerTest.cpp RegistriesTest.cpp
          SecuritySeriesDataTest.cpp
  LIBS mivo_chart mivo_drawingtools)
