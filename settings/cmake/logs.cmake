# Old logs, the debug trace and the recent-files lists.
list(APPEND MIVO_SOURCES GlobalHousekeeping.cpp)
list(APPEND MIVO_DEPS mivo_core)
