# The portfolio store over the accounts, portfolios, transactions and trades
# tables of the main data module.
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../PortfolioDatabaseCBUnit.cpp)
list(APPEND MIVO_DEPS mivo_portfolio mivo_options mivo_settings)
