# The inter-market and inter-economy screens: six chart frames, their
# template dialogs and screen files.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../InterAnalysisForm.cpp ${CMAKE_CURRENT_LIST_DIR}/../InterMarketForm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../InterEconomyForm.cpp)
list(APPEND MIVO_DEPS mivo_chartwindows_forms mivo_chart mivo_shell_kit_forms mivo_settings mivo_platform Qt6::Widgets)
