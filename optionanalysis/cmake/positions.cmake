# The option positions document: pairs, the position log and its ".opl" files.
list(APPEND MIVO_SOURCES OptionPositions.cpp)
# The Positions window's grids: columns, cell texts and entries.
list(APPEND MIVO_SOURCES PositionsGrid.cpp)
list(APPEND MIVO_DEPS mivo_options mivo_portfolio mivo_database mivo_settings)
