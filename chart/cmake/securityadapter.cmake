# The chart's view of a price database's security.
list(APPEND MIVO_SOURCES VKTSecurityAdapter.cpp)
