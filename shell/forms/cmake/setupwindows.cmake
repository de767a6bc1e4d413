# The set-up wizards and windows joined to the frame.
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../SetupWindows.cpp)
list(APPEND MIVO_DEPS mivo_setup_forms)
