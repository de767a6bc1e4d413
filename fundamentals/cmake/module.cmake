# The data module: named queries and commands, grid styles, report templates.
list(APPEND MIVO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../FundamentalDataModule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../ReportTemplates.cpp)
