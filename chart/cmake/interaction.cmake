# Persistence of the chart, mouse and keyboard, tool placement, data values
# and the significant-event model.
list(APPEND MIVO_SOURCES ChartPersistence.cpp ChartInteraction.cpp SignificantEventClasses.cpp)
list(APPEND MIVO_PUBLIC mivo_core)
