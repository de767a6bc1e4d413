mivo_test(test_shell_mainframe QT
  SOURCES ShellTestMain.cpp MainFormTest.cpp
  LIBS mivo_shell_forms)
mivo_test(test_shell_splash QT TIMEOUT 120
  SOURCES ShellTestMain.cpp SplashTest.cpp
  LIBS mivo_shell_forms mivo_database_schema mivo_database)
mivo_test(test_shell_dialogs QT
  SOURCES ShellTestMain.cpp RememberedDialogsTest.cpp
  LIBS mivo_shell_forms)
mivo_test(test_shell_instance QT
  SOURCES ShellTestMain.cpp InstanceChannelTest.cpp
  LIBS mivo_shell_forms)
# Runs MivoDesk itself as separate processes.
mivo_test(test_shell_program TIMEOUT 180
  SOURCES ProgramProcessTest.cpp
  LIBS mivo_platform)
target_compile_definitions(test_shell_program PRIVATE MIVO_PROGRAM_FILE="$<TARGET_FILE:MivoDesk>")
add_dependencies(test_shell_program mivo_test_program MivoDesk)
