# The fundamental frames the fundamental windows place: grids over memory
# tables, the rating gauges, key figures, events and statements, and their dialogs.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../FundamentalGridModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../frameFundamentalRating.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../FundamentalExpertInfoForm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../frameFundamentalEventsCalendar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../EventTypeList.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../CriteriaGrid.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../SorvaneFundRatingUnit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../frameFundamentalPortfolio.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../frameFundamentalKeyFigure.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../frameFundamentalCriteria.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../frameFundamentalReport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../frameFundamentalExpertDetail.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../frameFundamentalStatements.cpp)
list(APPEND MIVO_DEPS mivo_fundamentals mivo_settings mivo_platform_qt mivo_shell_forms Qt6::Widgets Qt6::PrintSupport)
# The company comparison page with its symbol choices.
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../frameFundamentalComparison.cpp)
