# The portfolio base model on its own, and again under AddressSanitizer for
# the orders in which portfolios, trade details and transactions are freed.
mivo_test(test_portfolio_base
  SOURCES PortfolioBaseTest.cpp
  LIBS mivo_portfolio)
mivo_test(test_portfolio_base_asan
  SOURCES PortfolioBaseTest.cpp
  SANITIZE address
  SANITIZED_SOURCES
    ${PROJECT_SOURCE_DIR}/portfolio/PortfolioBase.cpp
    ${PROJECT_SOURCE_DIR}/portfolio/PortfolioClasses.cpp
    ${PROJECT_SOURCE_DIR}/portfolio/PortfolioDatabaseUnit.cpp
  LIBS mivo_core)
