# Column views of the tree grids: the column catalogue and the saved views.
list(APPEND MIVO_SOURCES StringTreeHeadersUnit.cpp StringTreeHeadersInstance.cpp ColumnStyles.cpp)
list(APPEND MIVO_DEPS mivo_core)
