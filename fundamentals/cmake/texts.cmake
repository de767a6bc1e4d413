# The texts shown for stored values, the financial statements' pages, the
# key-figure box and the experts' groups.
list(APPEND MIVO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../FundamentalFieldText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../FundamentalStatements.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../FundamentalKeyFigureBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../FundamentalExpertGroups.cpp)
