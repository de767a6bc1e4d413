# The per-symbol fundamental data files, the series the data editor shows and
# the editor's rows.
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../FundamentalDataUnit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../FundamentalDataRows.cpp)
list(APPEND MIVO_DEPS mivo_core mivo_online mivo_platform)
