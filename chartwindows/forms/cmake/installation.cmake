# The chart windows as the program installs them. InstallProgram (app/) calls it.
list(APPEND MIVO_SOURCES ChartWindowsInstallation.cpp)
