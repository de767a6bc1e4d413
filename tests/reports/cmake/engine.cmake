# The report tables and the banded report engine: expressions, band order and paging.
mivo_test(test_reports_engine QT
  SOURCES ReportEngineTest.cpp
  LIBS mivo_reports Qt6::Gui)
