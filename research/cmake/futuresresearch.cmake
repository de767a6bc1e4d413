# The futures research feeds: request threads, data sources and their disk cache.
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../FuturesResearch.cpp)
list(APPEND MIVO_DEPS mivo_base mivo_core mivo_online mivo_settings mivo_platform)
