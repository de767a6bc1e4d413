# Warrants of five kinds on their underlyings, the registry that keeps them
# current and the table the warrant window shows.
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../Warrants.cpp)
list(APPEND MIVO_DEPS mivo_settings)
