# The warrant scanner's profit-to-risk scan and its result table.
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../WarrantScanner.cpp)
list(APPEND MIVO_DEPS mivo_base mivo_core mivo_options mivo_settings)
