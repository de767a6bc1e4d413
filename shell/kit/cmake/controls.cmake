# The widgets every window uses: small controls, version information, tree
# styling and the tree bar, the data bar, the balloon and the image list.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../BrowserModule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../MIVOControls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../VersInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../VirtualTreeUtils.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../MIVOTreeBar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../DataBar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../Balloon.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../ImageHolder.cpp)
list(APPEND MIVO_DEPS mivo_core mivo_platform_qt mivo_base Qt6::Widgets)
list(APPEND MIVO_PUBLIC mivo_platform_qt mivo_settings)
