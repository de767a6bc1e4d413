# Option legs as portfolio transactions and option strategies as trade
# details; registered into the portfolio's wrap factory when loaded.
list(APPEND MIVO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../OptionTransactions.cpp)
list(APPEND MIVO_DEPS mivo_portfolio mivo_settings)
