# The "Elliott Wave Settings", projection settings and data-window settings
# dialogs, installed as the highlighters' dialogs at start-up.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES ElliotWaveSettingsForm.cpp TimePriceProjectionToolSettingsForm.cpp
  ElliottWaveDataWindowSettingsForm.cpp ElliottWaveDialogs.cpp)
list(APPEND MIVO_DEPS mivo_elliottwave mivo_chartwindows_forms mivo_hilites Qt6::Widgets)
list(APPEND MIVO_PUBLIC mivo_chartwindows_forms)
