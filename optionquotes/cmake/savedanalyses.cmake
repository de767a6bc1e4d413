# The saved option analyses: their trades by name, their groups and rows.
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../SavedAnalyses.cpp)
list(APPEND MIVO_DEPS mivo_options mivo_portfolio mivo_watchlists mivo_core mivo_base)
