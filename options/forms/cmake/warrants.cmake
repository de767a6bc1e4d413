# The warrant windows, their shared builders and their registration.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../WarrantForms.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../WarrantFormHelpers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../CaddrelCalculatorForm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../WarrantAnalysisForm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../OptionValueForm.cpp)
list(APPEND MIVO_DEPS mivo_options mivo_portfolio mivo_chartwindows_forms mivo_shell_kit_forms mivo_settings mivo_platform Qt6::Widgets)
list(APPEND MIVO_DEPS mivo_shell mivo_shell_kit)
list(APPEND MIVO_PUBLIC mivo_options mivo_shell_kit_forms)
