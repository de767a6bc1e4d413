# The Gann emblem forecaster: its date dialog and its printed page.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../GannEmblemForecaster.cpp)
list(APPEND MIVO_DEPS mivo_research mivo_shell_kit_forms mivo_settings mivo_platform Qt6::Widgets Qt6::PrintSupport)
