# The option selection dialog, the fair value calculator's "Select".
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../OptionSelectionForm.cpp)
list(APPEND MIVO_DEPS mivo_options mivo_options_forms Qt6::Widgets)
