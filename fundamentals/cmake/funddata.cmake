# The per-symbol fundamental data files and the series the data editor shows.
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../FundamentalDataUnit.cpp)
list(APPEND MIVO_DEPS mivo_core mivo_online mivo_platform)
