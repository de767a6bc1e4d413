# Trading plans in the three tables of a main database in a temporary folder,
# and their valuation.
mivo_test(test_reports_tradingplans
  SOURCES TradingPlansTest.cpp
  LIBS mivo_reports mivo_database)
