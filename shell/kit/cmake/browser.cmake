# The embedded browser (Qt WebEngine) in a library of its own, loaded when
# the first window showing a browser opens: loading the web engine costs
# tens of megabytes, which a start-up without a browser window need not pay.
# GLOBAL: the tests of this folder, elsewhere in the tree, link it too.
if(NOT TARGET Qt6::WebEngineWidgets)
  find_package(Qt6 REQUIRED COMPONENTS WebEngineWidgets WebEngineCore GLOBAL)
endif()
mivo_library(shell_browser QT
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/../FrameBrowser.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../FramelessWebBrowserUnit.cpp
  DEPS mivo_platform_qt mivo_base Qt6::WebEngineWidgets Qt6::WebEngineCore)
add_dependencies(mivo_program mivo_shell_browser)
