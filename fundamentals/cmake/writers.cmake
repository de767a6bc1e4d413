# The writers of provider replies and downloaded files, the request
# bookkeeping, the access object the windows, indicators and scans read
# through, the writing of one queued reply and the length of a custom request.
list(APPEND MIVO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../FundamentalDataWriters.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../FundamentalDataClassUnit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../FundamentalUpdateElement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../FundamentalRequestLength.cpp)
list(APPEND MIVO_DEPS mivo_core mivo_database mivo_online mivo_indicators)
