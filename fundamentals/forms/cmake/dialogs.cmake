# The "Enter Symbol" and "Input a Year" dialogs, and the value calculator window.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../SelectEditSecurityForm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../ValueCalculatorForm.cpp)
list(APPEND MIVO_DEPS mivo_chartwindows_forms mivo_options mivo_shell_kit_forms mivo_settings Qt6::Widgets)
