# The option analysis's floating "Analysis" tables window.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../FloatingTablesForm.cpp)
list(APPEND MIVO_DEPS mivo_optionquotes mivo_options mivo_shell_kit_forms Qt6::Widgets)
