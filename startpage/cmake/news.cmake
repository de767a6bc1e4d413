# News, articles and the economic calendar: the data-on-demand clients.
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../NewsClasses.cpp ${CMAKE_CURRENT_LIST_DIR}/../ArticlesClasses.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../EconomicCalendar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../MarketWrapClasses.cpp ${CMAKE_CURRENT_LIST_DIR}/../SplitsCalendar.cpp)
set(MIVO_QT ON)
list(APPEND MIVO_DEPS Qt6::Gui mivo_online mivo_core mivo_settings mivo_database mivo_platform mivo_base)
list(APPEND MIVO_PUBLIC mivo_online)
