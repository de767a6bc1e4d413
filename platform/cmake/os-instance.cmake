# One running copy per user (lock file and socket path), starting other programs.
list(APPEND MIVO_SOURCES SingleInstance.cpp ProcessStart.cpp)
list(APPEND MIVO_DEPS mivo_base)
