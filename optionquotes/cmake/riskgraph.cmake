# "ProfitLines.dat": the profit-graph settings file, read and written.
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../ProfitLinesFile.cpp)
list(APPEND MIVO_DEPS mivo_base mivo_core mivo_platform)
# The risk graph's price range, line dates, points and profit range.
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../RiskGraph.cpp)
list(APPEND MIVO_DEPS mivo_options mivo_portfolio)
