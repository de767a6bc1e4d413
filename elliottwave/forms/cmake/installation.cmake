# The Elliott-wave windows as the program installs them. InstallProgram (app/) calls it.
list(APPEND MIVO_SOURCES ElliottWaveWindowsInstallation.cpp)
