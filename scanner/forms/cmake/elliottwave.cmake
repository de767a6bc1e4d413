# The embedded form and the modal dialog of the Elliott-wave criterion.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES ElliottWaveScannerForms.cpp ElliottWaveFormStyle.cpp)
list(APPEND MIVO_DEPS mivo_shell mivo_shell_kit)
list(APPEND MIVO_PUBLIC mivo_fundamentals)
