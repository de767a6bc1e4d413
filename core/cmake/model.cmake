# The core data model: observer protocol, price series, versions and
# exchanges, registered agents, general utilities (QtCore only inside, for
# the locale's country name).
list(APPEND MIVO_SOURCES
  Agents.cpp
  GeneralUtils.cpp
  MivoUtils.cpp
  ObserverSubjectInterfaces.cpp
  SeriesData.cpp)
list(APPEND MIVO_DEPS Qt6::Core)
