# Run-time loading of shared libraries (dlopen, dlsym, dlclose), and their
# exports read from the file without loading it.
list(APPEND MIVO_SOURCES Modules.cpp ModuleExports.cpp)
list(APPEND MIVO_DEPS ${CMAKE_DL_LIBS})
