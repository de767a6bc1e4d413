# The futures chains window with its settings dialog, and the futures
# research window.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../FutureChainsForm.cpp ${CMAKE_CURRENT_LIST_DIR}/../FuturesResearchForm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../ResearchWindowParts.cpp)
list(APPEND MIVO_DEPS mivo_research mivo_watchlists mivo_portfolio mivo_chartwindows_forms mivo_database mivo_shell_kit_forms
  mivo_settings Qt6::Widgets)
list(APPEND MIVO_DEPS mivo_shell)
list(APPEND MIVO_PUBLIC mivo_chartwindows_forms mivo_research)
