mivo_test(test_core_formatting
  SOURCES FormattingTest.cpp
  LIBS mivo_base)
mivo_test(test_core_model
  SOURCES GeneralUtilsTest.cpp MivoUtilsTest.cpp ObserverSubjectInterfacesTest.cpp SeriesCompressionTest.cpp SeriesDataTest.cpp
  LIBS mivo_core)
