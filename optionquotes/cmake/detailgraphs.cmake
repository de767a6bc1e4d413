# The option graphs' per-bar values, titles and history requests, and the
# floating analysis tables' strategies.
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../OptionDetailGraphs.cpp ${CMAKE_CURRENT_LIST_DIR}/../TableData.cpp)
list(APPEND MIVO_DEPS mivo_options mivo_chart mivo_platform_qt mivo_base mivo_core)
