# The writers, the request bookkeeping and the access object on real databases.
mivo_test(test_fundamentals_writers
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp FundamentalWritersTest.cpp FundFixture.h
  LIBS mivo_fundamentals SQLite::SQLite3)
mivo_test(test_fundamentals_access
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp FundamentalDataTest.cpp FundFixture.h
  LIBS mivo_fundamentals mivo_indicators SQLite::SQLite3)
# The update queue fed through the program's remote-data host, and the chart frame.
mivo_test(test_fundamentals_queue QT
  SOURCES QtPrivateConfigMain.cpp FundamentalQueueTest.cpp FundFixture.h
  LIBS mivo_fundamentals_forms mivo_shell_forms SQLite::SQLite3)
mivo_test(test_fundamentals_chartframe QT
  SOURCES QtPrivateConfigMain.cpp FundamentalChartFrameTest.cpp FundFixture.h
  LIBS mivo_fundamentals_forms SQLite::SQLite3)
# A chart with the Price/Earnings pane over the fixture figures, drawn to a picture.
mivo_test(test_fundamentals_chartpane QT
  SOURCES QtPrivateConfigMain.cpp FundamentalChartPaneTest.cpp FundFixture.h
  LIBS mivo_fundamentals mivo_indicators mivo_chart_forms SQLite::SQLite3)
