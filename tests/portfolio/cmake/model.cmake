mivo_test(test_portfolio_model
  SOURCES PortfolioClassesTest.cpp
  LIBS mivo_portfolio)
