# The fundamental detail window from the main frame's commands and the openers.
mivo_test(test_fundamentals_detail_window QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/CommandsTestMain.cpp FundamentalDetailWindowTest.cpp FundFixture.h StocksFixture.h
  FundamentalsRouter.h FrameTestSupport.h WindowTestSupport.h
  LIBS mivo_fundamentals_forms mivo_startpage_forms mivo_shell_forms mivo_shell mivo_database mivo_scanner SQLite::SQLite3)
add_dependencies(test_fundamentals_detail_window Gravelle mivo_shell_browser)
# The events calendar window from the frame's command.
mivo_test(test_fundamentals_events_window QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/CommandsTestMain.cpp FundamentalStreetEventsWindowTest.cpp StocksFixture.h
  FundamentalsRouter.h FrameTestSupport.h WindowTestSupport.h
  LIBS mivo_fundamentals_forms mivo_shell_forms mivo_shell mivo_database SQLite::SQLite3)
add_dependencies(test_fundamentals_events_window Gravelle)
# The company profile's rank frame over a price folder.
mivo_test(test_fundamentals_rank_frame QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/CommandsTestMain.cpp SorvaneFundRatingTest.cpp StocksFixture.h
  FrameTestSupport.h WindowTestSupport.h
  LIBS mivo_fundamentals_forms mivo_shell_forms mivo_shell mivo_database SQLite::SQLite3)
add_dependencies(test_fundamentals_rank_frame Gravelle)
# The fundamental start page's portfolio frame, its clicks reaching the windows.
mivo_test(test_fundamentals_portfolio_frame QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/CommandsTestMain.cpp FundamentalPortfolioFrameTest.cpp StocksFixture.h
  FrameTestSupport.h WindowTestSupport.h
  LIBS mivo_fundamentals_forms mivo_shell_forms mivo_shell mivo_database SQLite::SQLite3)
add_dependencies(test_fundamentals_portfolio_frame Gravelle)
# The fundamentals start page from the frame's command over a fixture catalogue.
mivo_test(test_fundamentals_start_page QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/CommandsTestMain.cpp FundamentalSummaryWindowTest.cpp StocksFixture.h
  FrameTestSupport.h WindowTestSupport.h
  LIBS mivo_fundamentals_forms mivo_online mivo_shell_forms mivo_shell mivo_database SQLite::SQLite3)
add_dependencies(test_fundamentals_start_page Gravelle)
# The company profile window from the frame's command and the openers.
mivo_test(test_fundamentals_company_profile QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/CommandsTestMain.cpp CompanyProfileWindowTest.cpp StocksFixture.h
  FrameTestSupport.h WindowTestSupport.h
  LIBS mivo_fundamentals_forms mivo_shell_forms mivo_shell mivo_database SQLite::SQLite3)
add_dependencies(test_fundamentals_company_profile Gravelle)
# The summary page from the frame's command over a fixture catalogue.
find_package(Qt6 REQUIRED COMPONENTS Test)
mivo_test(test_fundamentals_summary_page QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/CommandsTestMain.cpp SummaryPageTest.cpp StocksFixture.h FrameTestSupport.h WindowTestSupport.h
  LIBS mivo_fundamentals_forms mivo_startpage_forms mivo_scanner_forms mivo_online mivo_shell_forms mivo_shell mivo_database
       mivo_portfolio_forms SQLite::SQLite3 Qt6::Test)
add_dependencies(test_fundamentals_summary_page Gravelle)
