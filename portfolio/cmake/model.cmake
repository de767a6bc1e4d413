# The records the portfolio store hands out and the abstract store itself.
list(APPEND MIVO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../PortfolioBase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../PortfolioKinds.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../Repository.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../PersistedTransactionBase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../TransBase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../TransBaseLists.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../TradeBase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../TradeDetailBase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../PortfolioClasses.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../PortfolioTransactions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../PortfolioTrades.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../PortfolioDatabaseUnit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../PortfolioInterface.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../FutureClasses.cpp)
list(APPEND MIVO_DEPS mivo_core)
list(APPEND MIVO_PUBLIC mivo_core)
