# The backup and restore wizard reaches the main frame (its dialog table,
# open windows and favourites) and the catalogue's file lists, which build on
# this folder's library, so it is a library of its own above them.
mivo_library(setup_backup_forms QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/../BackupRestoreWizardForm.cpp
  DEPS mivo_setup_forms mivo_shell_kit_forms mivo_shell_kit mivo_watchlists mivo_settings mivo_platform_qt Qt6::Widgets
  PUBLIC mivo_setup_forms)
