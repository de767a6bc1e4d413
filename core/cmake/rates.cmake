# Interest-rate curves by country and a security's cash dividends: records the
# symbols database fills and the option pricers read.
list(APPEND MIVO_SOURCES BondRates.cpp Dividends.cpp)
