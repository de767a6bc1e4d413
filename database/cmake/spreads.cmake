# Spreads, dividends and bond rates of the symbols database; price moves converted through the cross rates.
list(APPEND MIVO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../MoveValueConversion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../PriceDataLayout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../SymbolsSpreadsDividends.cpp)
