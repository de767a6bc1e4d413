# The option chain frame: lookup, data bar, cross-tab tables and chain lists.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../OptionChainFrame.cpp)
list(APPEND MIVO_DEPS mivo_optionquotes mivo_options mivo_options_forms mivo_chartwindows_forms mivo_shell_kit_forms
     mivo_settings mivo_platform Qt6::Widgets)
list(APPEND MIVO_DEPS mivo_shell)
list(APPEND MIVO_PUBLIC mivo_optionquotes mivo_shell_kit_forms)
