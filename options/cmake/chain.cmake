# Deciles, option contracts and lists, and the
# underlying asset that prices its chain. The smile fit loads Volmesh at run
# time.
list(APPEND MIVO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../Decile.cpp)
list(APPEND MIVO_DEPS mivo_core mivo_indicators)
list(APPEND MIVO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../OptionChain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../UnderlyingAsset.cpp)
list(APPEND MIVO_DEPS mivo_platform)
list(APPEND MIVO_PUBLIC mivo_indicators mivo_portfolio volmesh)
list(APPEND MIVO_HEADERS volmesh)
