# The chart window and its pages, a child window of the main frame.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES ChartWindowForm.cpp ChartWindowCommands.cpp ChartWindowEvents.cpp SplitScreenForm.cpp SplitScreenCommands.cpp ChartSecurityActions.cpp
  ChartLook.cpp)
list(APPEND MIVO_DEPS mivo_shell_kit_forms mivo_database)
