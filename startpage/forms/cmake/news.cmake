# The news headlines and articles frames, the news page and window, and the
# economic reports calendar window.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../NewsHeadlinesFrame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../ArticlesListingFrame.cpp ${CMAKE_CURRENT_LIST_DIR}/../NewsPageFrame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../NewsWindow.cpp ${CMAKE_CURRENT_LIST_DIR}/../EconomicCalendarWindow.cpp)
list(APPEND MIVO_DEPS mivo_startpage mivo_chartwindows_forms mivo_shell_kit_forms mivo_core_forms mivo_settings
  mivo_database mivo_platform Qt6::Widgets)
