# Moving averages, bands and the multiple averages.
list(APPEND MIVO_SOURCES MIVOIndicatorCalculations.cpp MultipleMovingAverages.cpp)
