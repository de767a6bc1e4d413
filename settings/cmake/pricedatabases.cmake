# A configured price database: the scan of its location and its security lookup.
list(APPEND MIVO_SOURCES MIVODatabase.cpp)
list(APPEND MIVO_DEPS mivo_core mivo_platform)
