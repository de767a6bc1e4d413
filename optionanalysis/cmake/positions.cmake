# The option positions document: pairs, the position log and its ".opl" files.
list(APPEND MIVO_SOURCES OptionPositions.cpp)
list(APPEND MIVO_DEPS mivo_options mivo_portfolio mivo_database mivo_settings)
