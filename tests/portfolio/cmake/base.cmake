# The portfolio model's sources, compiled again into the sanitized tests.
set(PORTFOLIO_MODEL_SOURCES
  ${PROJECT_SOURCE_DIR}/portfolio/PortfolioBase.cpp
  ${PROJECT_SOURCE_DIR}/portfolio/PortfolioKinds.cpp
  ${PROJECT_SOURCE_DIR}/portfolio/Repository.cpp
  ${PROJECT_SOURCE_DIR}/portfolio/PersistedTransactionBase.cpp
  ${PROJECT_SOURCE_DIR}/portfolio/TransBase.cpp
  ${PROJECT_SOURCE_DIR}/portfolio/TransBaseLists.cpp
  ${PROJECT_SOURCE_DIR}/portfolio/TradeBase.cpp
  ${PROJECT_SOURCE_DIR}/portfolio/TradeDetailBase.cpp
  ${PROJECT_SOURCE_DIR}/portfolio/StoredRootKeys.cpp
  ${PROJECT_SOURCE_DIR}/portfolio/PortfolioClasses.cpp
  ${PROJECT_SOURCE_DIR}/portfolio/PortfolioTransactions.cpp
  ${PROJECT_SOURCE_DIR}/portfolio/PortfolioTrades.cpp
  ${PROJECT_SOURCE_DIR}/portfolio/PortfolioDatabaseUnit.cpp
  ${PROJECT_SOURCE_DIR}/portfolio/PortfolioInterface.cpp
  ${PROJECT_SOURCE_DIR}/portfolio/FutureClasses.cpp)
# The portfolio base model on its own, and again under AddressSanitizer for
# the orders in which portfolios, trade details and transactions are freed.
mivo_test(test_portfolio_base
  SOURCES PortfolioBaseTest.cpp
  LIBS mivo_portfolio)
mivo_test(test_portfolio_base_asan
  SOURCES PortfolioBaseTest.cpp
  SANITIZE address
  SANITIZED_SOURCES
    ${PORTFOLIO_MODEL_SOURCES}
  LIBS mivo_core)
# Trades, positions, portfolios, accounts and the portfolio interface over
# the store's temporary tables.
mivo_test(test_portfolio_store_model
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp PortfolioStoreModelTest.cpp PortfolioFakes.h
  LIBS mivo_database mivo_portfolio_store mivo_options_store mivo_portfolio mivo_options)
# Who frees what, also under AddressSanitizer.
mivo_test(test_portfolio_lifetime
  SOURCES PortfolioLifetimeTest.cpp
  LIBS mivo_portfolio)
mivo_test(test_portfolio_lifetime_asan
  SOURCES PortfolioLifetimeTest.cpp
  SANITIZE address
  SANITIZED_SOURCES
    ${PORTFOLIO_MODEL_SOURCES}
  LIBS mivo_core)
