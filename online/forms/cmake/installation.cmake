# The online services as the program installs them. InstallProgram (app/) calls it.
list(APPEND MIVO_SOURCES OnlineServicesInstallation.cpp)
