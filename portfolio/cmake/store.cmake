# The portfolio store over the accounts, portfolios, transactions and trades
# tables of the main data module.
mivo_library(portfolio_store
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/../PortfolioDatabaseCBUnit.cpp
  DEPS mivo_portfolio mivo_database mivo_settings
  PUBLIC mivo_portfolio)
