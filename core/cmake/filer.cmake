# Object-filer documents, symbol records and the small lists kept in them.
list(APPEND MIVO_SOURCES
  BackupsUnit.cpp
  ChartListItems.cpp
  ChartPageUnit.cpp
  ObjectFilers.cpp
  Streams.cpp
  SymbolListUnit.cpp)
# Backup archives are zip files.
if(NOT TARGET PkgConfig::LIBZIP)
  pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET GLOBAL libzip)
endif()
list(APPEND MIVO_DEPS PkgConfig::LIBZIP)
# The filer's reader, writer and tree call one another for every value: no one
# replaces these functions at load time, so the calls may be direct and inlined.
set_source_files_properties(ObjectFilers.cpp PROPERTIES COMPILE_OPTIONS -fno-semantic-interposition)
