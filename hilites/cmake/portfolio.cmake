# The highlighter of a portfolio's value chart.
list(APPEND MIVO_SOURCES MIVOPortfolioHiLite.cpp)
