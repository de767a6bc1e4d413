# The core data model: observer protocol and price series.
list(APPEND MIVO_SOURCES
  ObserverSubjectInterfaces.cpp
  SeriesData.cpp)
