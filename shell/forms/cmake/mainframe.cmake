# The main frame with its child-window machinery, the splash start-up and the
# program entry.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES MainForm.cpp)
list(APPEND MIVO_DEPS mivo_core_forms mivo_shell mivo_platform_qt Qt6::Widgets Qt6::Network)
# The exit message of the close path.
list(APPEND MIVO_DEPS mivo_online)
list(APPEND MIVO_SOURCES SplashForm.cpp)
list(APPEND MIVO_DEPS mivo_database_schema mivo_database)
list(APPEND MIVO_SOURCES InstanceChannel.cpp)
list(APPEND MIVO_SOURCES ProgramMain.cpp RemoteDataHost.cpp)
list(APPEND MIVO_SOURCES InitialisingForm.cpp)
list(APPEND MIVO_DEPS mivo_shell_kit mivo_shell_kit_forms)
