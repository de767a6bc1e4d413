# The futures research feeds (request threads, data sources, disk cache) and
# the future chains rules.
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../FuturesResearch.cpp ${CMAKE_CURRENT_LIST_DIR}/../FutureChains.cpp)
list(APPEND MIVO_DEPS mivo_base mivo_core mivo_online mivo_settings mivo_platform)
list(APPEND MIVO_PUBLIC mivo_online)
