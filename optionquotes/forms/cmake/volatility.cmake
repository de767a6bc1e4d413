# The volatility windows: the custom download dialog, the volatility plots
# dialog, the volatility calculator, the volatility chart and the skew window.
set(MIVO_QT ON)
find_package(Qt6 REQUIRED COMPONENTS Charts GLOBAL)
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../DownloadCustomForm.cpp
                         ${CMAKE_CURRENT_LIST_DIR}/../VolatilityPlotsForm.cpp
                         ${CMAKE_CURRENT_LIST_DIR}/../OptionVolatilityForm.cpp
                         ${CMAKE_CURRENT_LIST_DIR}/../VolatilitySkewForm.cpp
                         ${CMAKE_CURRENT_LIST_DIR}/../VolatilityForm.cpp
                         ${CMAKE_CURRENT_LIST_DIR}/../VolatilityWindows.cpp)
list(APPEND MIVO_DEPS mivo_optionquotes mivo_options_forms mivo_chartwindows_forms mivo_shell_kit_forms mivo_database mivo_indicators mivo_chart mivo_chart_forms
                      Qt6::Widgets Qt6::Charts)
