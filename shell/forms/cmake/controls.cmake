# The shell's small controls, version information, tree styling and the
# embedded browser (Qt WebEngine).
set(MIVO_QT ON)
# GLOBAL: the tests of this folder, elsewhere in the tree, link it too.
if(NOT TARGET Qt6::WebEngineWidgets)
  find_package(Qt6 REQUIRED COMPONENTS WebEngineWidgets GLOBAL)
endif()
list(APPEND MIVO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../FrameBrowser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../FramelessWebBrowserUnit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../MIVOControls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../VersInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../VirtualTreeUtils.cpp)
list(APPEND MIVO_DEPS mivo_platform_qt mivo_base Qt6::WebEngineWidgets)
