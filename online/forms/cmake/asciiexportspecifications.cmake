# The ASCII export specification list and its wizard.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../AsciiExportSpecificationForms.cpp)
list(APPEND MIVO_DEPS mivo_online mivo_settings mivo_database mivo_platform_qt Qt6::Widgets)
list(APPEND MIVO_PUBLIC mivo_online)
