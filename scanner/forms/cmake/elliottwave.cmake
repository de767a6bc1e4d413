# The embedded form and the modal dialog of the Elliott-wave criterion.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES ElliottWaveScannerForms.cpp ElliottWaveFormStyle.cpp)
