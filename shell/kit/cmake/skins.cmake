# The skin panels and the style controller, with the built-in skin: a zip
# archive of the files in skin/, made at build time and built into the
# library as the resource "SKIN_DATA".
set(MIVO_QT ON)
set(_mivo_skin_dir ${CMAKE_CURRENT_LIST_DIR}/../skin)
set(_mivo_skin_files Skin.xml Skin.skn HeaderArrow.bmp MDIChildBorder.bmp PageMonitorBorder.bmp)
list(TRANSFORM _mivo_skin_files PREPEND ${_mivo_skin_dir}/ OUTPUT_VARIABLE _mivo_skin_paths)
set(MIVO_SKIN_ZIP ${CMAKE_CURRENT_BINARY_DIR}/skin/SkinData.zip)
add_custom_command(OUTPUT ${MIVO_SKIN_ZIP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/skin
  COMMAND ${CMAKE_COMMAND} -E tar cf ${MIVO_SKIN_ZIP} --format=zip ${_mivo_skin_files}
  WORKING_DIRECTORY ${_mivo_skin_dir}
  DEPENDS ${_mivo_skin_paths}
  COMMENT "Packing the built-in skin")
configure_file(${_mivo_skin_dir}/SkinData.qrc.in ${CMAKE_CURRENT_BINARY_DIR}/skin/SkinData.qrc @ONLY)
list(APPEND MIVO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../MIVOSkinPanel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../dmStyleControllerUnit.cpp
  ${MIVO_SKIN_ZIP}
  ${CMAKE_CURRENT_BINARY_DIR}/skin/SkinData.qrc)
list(APPEND MIVO_DEPS mivo_platform_qt mivo_platform mivo_base)
