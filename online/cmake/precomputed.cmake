# The catalogue of pre-computed lists and the download of a list's results.
list(APPEND MIVO_SOURCES PrecomputedLists.cpp)
list(APPEND MIVO_DEPS mivo_scanner mivo_settings)
