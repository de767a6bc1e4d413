# The program entry's upgrade hand-off.
list(APPEND MIVO_SOURCES ProgramEntry.cpp)
list(APPEND MIVO_DEPS mivo_settings mivo_platform)
