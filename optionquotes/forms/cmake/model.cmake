# The option and trading-warrant model dialogs, opened from the main frame.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../OptionModelForm.cpp ${CMAKE_CURRENT_LIST_DIR}/../DialogButtons.cpp)
list(APPEND MIVO_DEPS mivo_optionquotes mivo_settings mivo_shell_kit_forms Qt6::Widgets)
