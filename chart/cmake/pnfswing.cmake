# Point-and-figure and swing forms of the main series, swing computation,
# and the registration of the six series kinds.
list(APPEND MIVO_SOURCES
  ChartSeriesInitialisationUnit.cpp
  MIVOCharterMainSwingSeries.cpp
  MIVOCharterPointFigureSeries.cpp
  MIVOCharterPointSwingSeries.cpp
  MIVOCharterSwingSeries.cpp
  SwingFunctions.cpp)
