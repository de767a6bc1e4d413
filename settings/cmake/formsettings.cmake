# The shared file of the windows' layouts and choices.
list(APPEND MIVO_SOURCES FormSettings.cpp)
list(APPEND MIVO_DEPS mivo_core)
