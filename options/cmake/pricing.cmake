# The option-model helpers, closed-form and binomial pricing, and the
# implied-volatility averages. The binomial pricer loads Pricora at run time.
list(APPEND MIVO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../OptionModelUnit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../OptionProc.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../BinomialTree.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../OptionVolatilityCalculator.cpp)
list(APPEND MIVO_DEPS mivo_base mivo_platform)
list(APPEND MIVO_HEADERS pricora)
