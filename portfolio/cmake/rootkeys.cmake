# The root-symbol key the transactions and volatility tables store, shared by
# the portfolio and options stores.
list(APPEND MIVO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../StoredRootKeys.cpp)
list(APPEND MIVO_DEPS mivo_core)
