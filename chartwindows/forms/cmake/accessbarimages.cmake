# The access bar's image list, drawn for the main frame's access bar.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES ChartImages.cpp)
list(APPEND MIVO_DEPS mivo_shell_kit_forms Qt6::Widgets)
