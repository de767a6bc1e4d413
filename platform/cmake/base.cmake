list(APPEND MIVO_SOURCES FileLookup.cpp)
list(APPEND MIVO_DEPS mivo_core ${CMAKE_DL_LIBS})
