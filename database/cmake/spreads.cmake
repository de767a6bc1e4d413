# Spreads, dividends and bond rates of the symbols database.
list(APPEND MIVO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../BondRatesAndDividends.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../SymbolsSpreadsDividends.cpp)
