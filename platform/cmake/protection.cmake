# Core dumps off at start-up, and wiping secrets after use.
list(APPEND MIVO_SOURCES ProcessProtection.cpp)
