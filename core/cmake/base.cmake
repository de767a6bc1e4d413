# The base types (dates, money, colours, text and float conversion, formatting,
# dialogs entry, dispatcher) form their own library, mivo_base, below the
# platform stand-ins; the rest of core sits above both and links them.
if(NOT TARGET mivo_base)
  mivo_library(base
    SOURCES
      ${CMAKE_CURRENT_LIST_DIR}/../DateTime.cpp
      ${CMAKE_CURRENT_LIST_DIR}/../Dialogs.cpp
      ${CMAKE_CURRENT_LIST_DIR}/../Extended.cpp
      ${CMAKE_CURRENT_LIST_DIR}/../Formatting.cpp
      ${CMAKE_CURRENT_LIST_DIR}/../MainThreadDispatcher.cpp
      ${CMAKE_CURRENT_LIST_DIR}/../TextCodec.cpp
    DEPS Threads::Threads)
endif()
list(APPEND MIVO_DEPS mivo_base mivo_platform)
