# The wait window of the first price-database scan and the services' question box.
list(APPEND MIVO_SOURCES PriceDataWindows.cpp)
list(APPEND MIVO_DEPS mivo_shell)
