# The seven share-valuation methods and their table of year rows.
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../ValueCalculators.cpp ${CMAKE_CURRENT_LIST_DIR}/../ValueCalculatorData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../ValueCalculatorCharts.cpp)
