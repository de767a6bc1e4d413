# Trading plans in the three tables of a main database in a temporary folder,
# their valuation, and what the trading plan reports compute from them.
mivo_test(test_reports_tradingplans
  SOURCES TradingPlansTest.cpp TradingPlanStatisticsTest.cpp
  LIBS mivo_reports mivo_database)
