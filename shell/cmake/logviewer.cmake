# The log viewer's model: day files, line splitting, pages and the support mail.
list(APPEND MIVO_SOURCES LogViewerModel.cpp)
list(APPEND MIVO_DEPS mivo_settings mivo_core mivo_platform)
list(APPEND MIVO_PUBLIC mivo_scanner mivo_settings)
