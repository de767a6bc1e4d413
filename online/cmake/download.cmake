# The download run's helpers: the day logs, the event pump of long waits,
# the FTP client, the dial-up manager and the connection dialer.
if(NOT TARGET CURL::libcurl)
  find_package(CURL REQUIRED)
endif()
list(APPEND MIVO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../LogFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../EventPump.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../SimpleFTP.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../RASManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../ConnectionDialer.cpp)
# libcurl through mivo_platform (loaded on the first transfer).
list(APPEND MIVO_DEPS mivo_core mivo_platform mivo_settings mivo_database)
