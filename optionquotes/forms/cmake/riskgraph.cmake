# The graph properties dialog and the option risk graph frame on Qt Charts.
find_package(Qt6 REQUIRED COMPONENTS Charts)
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../GraphPropertiesForm.cpp ${CMAKE_CURRENT_LIST_DIR}/../RiskGraphFrame.cpp)
list(APPEND MIVO_DEPS mivo_optionquotes mivo_options mivo_chartwindows_forms mivo_shell_kit_forms Qt6::Widgets Qt6::Charts)
