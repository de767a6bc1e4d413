# Run-time loading of shared libraries (dlopen, dlsym, dlclose).
list(APPEND MIVO_SOURCES Modules.cpp)
list(APPEND MIVO_DEPS ${CMAKE_DL_LIBS})
