# Object-filer documents, symbol records and the small lists kept in them.
list(APPEND MIVO_SOURCES
  ObjectFilers.cpp
  SymbolListUnit.cpp)
