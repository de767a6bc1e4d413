# The watch-list model and its ".mql" document.
list(APPEND MIVO_SOURCES WatchListUnit.cpp SymbolTreeUnit.cpp UpdateDates.cpp)
list(APPEND MIVO_DEPS mivo_database mivo_settings mivo_core)
