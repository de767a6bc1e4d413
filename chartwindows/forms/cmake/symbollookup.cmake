# The symbol lookup dialog around the symbol entry frame.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES SymbolLookupForm.cpp)
list(APPEND MIVO_DEPS mivo_shell_kit_forms Qt6::Widgets)
