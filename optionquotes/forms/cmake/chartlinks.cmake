# The option windows' chart look, data window feed and data bar.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../OptionChartLinks.cpp)
list(APPEND MIVO_DEPS mivo_chart mivo_shell_kit_forms Qt6::Widgets)
