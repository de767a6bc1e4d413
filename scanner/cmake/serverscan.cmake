# The scan service's request document and the reader of its reply.
list(APPEND MIVO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../ServerScanRequest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../ServerScanReply.cpp)
list(APPEND MIVO_DEPS mivo_platform)
