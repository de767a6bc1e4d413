# The option scanner's result grids: columns, row texts, the symbols scanned and the contracts kept.
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../OptionScanResultRows.cpp)
list(APPEND MIVO_DEPS mivo_options mivo_scanner mivo_watchlists mivo_core)
