# "Saved Analyses": the stored option analyses by group.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../SavedAnalysesForm.cpp)
list(APPEND MIVO_DEPS mivo_options mivo_portfolio mivo_watchlists mivo_database mivo_settings mivo_shell_kit_forms
  Qt6::Widgets)
