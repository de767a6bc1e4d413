# The series dialogs, the crosshair, text, data window and overlay scale
# forms, and the access-bar image index.
list(APPEND MIVO_SOURCES
  SeriesDialogSupport.cpp
  SeriesDialogs.cpp
  MainSeriesPropertiesForm.cpp
  SeriesPropertiesForm.cpp)
