# The price-data editor window and the data wizards. They open from the main
# frame, which itself links mivo_setup_forms, so they make a library of their
# own above it.
mivo_library(setup_datawizards QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/../EditSecurityForm.cpp ${CMAKE_CURRENT_LIST_DIR}/../HistoricalDataCopyWizardForm.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../DataWindows.cpp ${CMAKE_CURRENT_LIST_DIR}/../DataWizardForm.cpp
  DEPS mivo_setup_data mivo_shell_kit_forms mivo_shell_kit mivo_shell mivo_online_forms mivo_fundamentals mivo_chartwindows_forms
    mivo_chart_forms mivo_database mivo_settings Qt6::Widgets Qt6::PrintSupport
  PUBLIC mivo_setup_data mivo_shell_kit_forms)
