# The in-memory table with run-time fields that reports and scanners fill.
list(APPEND MIVO_SOURCES MemoryTable.cpp)
