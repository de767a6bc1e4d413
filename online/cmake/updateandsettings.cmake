# The automatic update's address split and texts, the connection settings
# dialogs' checks and the ASCII export wizard's mappings.
list(APPEND MIVO_SOURCES AutoUpdate.cpp ConnectionSettings.cpp AsciiSpecificationEditing.cpp)
list(APPEND MIVO_DEPS mivo_core mivo_platform)
