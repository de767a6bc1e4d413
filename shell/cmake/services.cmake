# The price databases and the security and price-data services of
# TGlobalFunctions. They sit above the stores they use (main and symbols
# databases, table check), so they form their own library beside mivo_shell.
if(NOT TARGET mivo_shell_services)
  mivo_library(shell_services
    SOURCES
      ${CMAKE_CURRENT_LIST_DIR}/../DefaultDatabaseUnit.cpp
      ${CMAKE_CURRENT_LIST_DIR}/../SecurityServices.cpp
    DEPS mivo_shell mivo_database mivo_setup mivo_core)
endif()
