# The trade frame's graphs and grids as numbers and texts.
list(APPEND MIVO_SOURCES TradeFrameGraphs.cpp)
list(APPEND MIVO_DEPS mivo_options mivo_core mivo_base)
# The trade frame's grids as rows of texts.
list(APPEND MIVO_SOURCES TradeFrameGridRows.cpp)
