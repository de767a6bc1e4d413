# The user-file catalogue: the document kinds, file descriptors, groups and
# the seven catalogue kinds the main database hands out.
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../UserFileCatalogue.cpp)
list(APPEND MIVO_DEPS mivo_database mivo_core mivo_platform mivo_base)
list(APPEND MIVO_PUBLIC mivo_database)
