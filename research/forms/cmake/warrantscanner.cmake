# The warrant scanner window.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../WarrantScannerForm.cpp)
list(APPEND MIVO_DEPS mivo_research mivo_options mivo_chartwindows_forms mivo_shell_kit_forms mivo_settings Qt6::Widgets)
