# Backup and restore: the processor against real archives in a temporary data
# folder, with a recording stand-in of the upgrade library.
add_library(mivo_recording_upgrade SHARED ${CMAKE_CURRENT_LIST_DIR}/../RecordingUpgradeLibrary.cpp)
set_target_properties(mivo_recording_upgrade PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/upgrade-double)
mivo_test(test_setup_backup SOURCES BackupRestoreProcessorTest.cpp LIBS mivo_setup_forms mivo_database)
add_dependencies(test_setup_backup mivo_recording_upgrade)
target_compile_definitions(test_setup_backup PRIVATE
  MIVO_RECORDING_UPGRADE="$<TARGET_FILE:mivo_recording_upgrade>")
# The wizard, opened from a real main frame's Tools menu.
mivo_test(test_setup_backup_wizard QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp BackupRestoreWizardTest.cpp
  LIBS mivo_setup_backup_forms mivo_shell_forms mivo_watchlists Qt6::Widgets)
