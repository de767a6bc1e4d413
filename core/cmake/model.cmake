# The core data model: observer protocol.
list(APPEND MIVO_SOURCES
  ObserverSubjectInterfaces.cpp)
