# The desktop start page ("MivoDesk Start Page") and the frames it gathers:
# key charts with the market wrap, the pre-computed results and the player.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../FrameKeyChart.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../FramePrecomputedResults.cpp ${CMAKE_CURRENT_LIST_DIR}/../MivoDeskStartPage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../InformationFrames.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../StartPageListPanels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../StartPagePrecomputedPanel.cpp)
list(APPEND MIVO_DEPS mivo_startpage mivo_fundamentals_forms mivo_scanner_forms mivo_online mivo_chartwindows_forms mivo_shell_kit_forms
  mivo_watchlists mivo_settings Qt6::Widgets)
list(APPEND MIVO_PUBLIC mivo_chartwindows_forms mivo_fundamentals_forms mivo_shell mivo_startpage)
