# The fundamental frames and their dialogs, offscreen.
mivo_test(test_fundamentals_frames QT
  SOURCES QtPrivateConfigMain.cpp FundamentalRatingFrameTest.cpp FundamentalEventsCalendarTest.cpp
  FundamentalKeyFigureFrameTest.cpp FundamentalCriteriaFrameTest.cpp FundamentalExpertDetailFrameTest.cpp FundFixture.h
  FrameTestSupport.h
  LIBS mivo_fundamentals_forms SQLite::SQLite3)
# The statement report frame, with the embedded browser.
mivo_test(test_fundamentals_report_frame QT TIMEOUT 300
  SOURCES QtPrivateConfigMain.cpp FundamentalReportFrameTest.cpp FundFixture.h
  LIBS mivo_fundamentals_forms SQLite::SQLite3)
add_dependencies(test_fundamentals_report_frame mivo_shell_browser)
# The company comparison page over a symbols table and scan result files.
mivo_test(test_fundamentals_comparison_page QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp FundamentalComparisonPageTest.cpp FundFixture.h StocksFixture.h FundamentalsRouter.h
  FrameTestSupport.h
  LIBS mivo_fundamentals_forms mivo_shell_forms mivo_shell mivo_database mivo_scanner SQLite::SQLite3)
add_dependencies(test_fundamentals_comparison_page Gravelle)
