# The upgrade routines as a static library for tests, and libRostrel.so in
# the program folder with the flat exports the restore looks up by name.
mivo_library(rostrel STATIC
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/../Rostrel.cpp ${CMAKE_CURRENT_LIST_DIR}/../RostrelDocuments.cpp
  DEPS mivo_core mivo_platform mivo_base)
set_target_properties(mivo_rostrel PROPERTIES POSITION_INDEPENDENT_CODE ON)
mivo_plugin(Rostrel
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/../RostrelExports.cpp
  DEPS mivo_rostrel)
set_target_properties(Rostrel PROPERTIES CXX_VISIBILITY_PRESET hidden)
