# The interest-rate table and yield curve dialogs and the historical
# volatility parameters.
set(MIVO_QT ON)
find_package(Qt6 REQUIRED COMPONENTS Charts GLOBAL)
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../BondRatesForm.cpp ${CMAKE_CURRENT_LIST_DIR}/../InterestRates.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../HVPropertiesForm.cpp ${CMAKE_CURRENT_LIST_DIR}/../RateDialogSupport.cpp)
list(APPEND MIVO_DEPS mivo_research mivo_options mivo_indicators mivo_chart mivo_online_forms mivo_chartwindows_forms mivo_shell_kit_forms mivo_settings mivo_platform
  Qt6::Widgets Qt6::Charts)
