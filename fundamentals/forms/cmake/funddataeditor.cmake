# "Fundamental Data": the per-symbol fundamental figures edited and printed,
# with "Find Data Date" and "Print Data".
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../EditFundamentalDataForm.cpp)
list(APPEND MIVO_DEPS mivo_fundamentals mivo_shell_kit_forms mivo_chart_forms mivo_platform_qt mivo_database Qt6::Widgets)
