# Futures transactions, trades and positions on their own.
mivo_test(test_portfolio_futures
  SOURCES FutureClassesTest.cpp
  LIBS mivo_portfolio)
