# The indicator base with its plots, parameters, signals and registry defaults.
list(APPEND MIVO_SOURCES MIVOIndicator.cpp MIVOSignals.cpp IndicatorDefaults.cpp)
list(APPEND MIVO_DEPS mivo_chart)
list(APPEND MIVO_PUBLIC mivo_chart)
