# The core data model: observer protocol, price series, general utilities
# (QtCore only inside, for the locale's country name).
list(APPEND MIVO_SOURCES
  GeneralUtils.cpp
  ObserverSubjectInterfaces.cpp
  SeriesData.cpp)
list(APPEND MIVO_DEPS Qt6::Core)
