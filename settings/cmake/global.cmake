# The program's process-wide state: branded texts, base key, status messages, sequence numbers.
list(APPEND MIVO_SOURCES MIVOKelvarnGlobal.cpp)
list(APPEND MIVO_DEPS mivo_core)
list(APPEND MIVO_PUBLIC mivo_core)
