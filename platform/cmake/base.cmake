list(APPEND MIVO_SOURCES FileLookup.cpp)
list(APPEND MIVO_DEPS mivo_base ${CMAKE_DL_LIBS})
