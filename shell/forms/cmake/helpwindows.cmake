# The help menu's windows: the log viewer, the About box, the support centre.
set(MIVO_QT ON)
if(NOT TARGET Qt6::PrintSupport)
  find_package(Qt6 REQUIRED COMPONENTS PrintSupport)
endif()
list(APPEND MIVO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../ViewLogForm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../AboutForm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../SupportCenterForm.cpp)
list(APPEND MIVO_DEPS mivo_shell mivo_core_forms mivo_platform_qt Qt6::Widgets Qt6::PrintSupport)
