# Object-filer documents, symbol records and the small lists kept in them.
list(APPEND MIVO_SOURCES
  BackupsUnit.cpp
  ChartListItems.cpp
  ChartPageUnit.cpp
  ObjectFilers.cpp
  SymbolListUnit.cpp)
# Backup archives are zip files.
if(NOT TARGET PkgConfig::LIBZIP)
  pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET GLOBAL libzip)
endif()
list(APPEND MIVO_DEPS PkgConfig::LIBZIP)
