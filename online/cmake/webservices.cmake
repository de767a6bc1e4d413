# The web-service worker thread, the symbol, reference-data and start-page
# requests, and the exit message.
list(APPEND MIVO_SOURCES
  MivoThread.cpp
  RemoteDataUnit.cpp
  SymbolSearchThread.cpp
  ReferenceDataThreads.cpp
  StartPageItemsThread.cpp)
list(APPEND MIVO_DEPS mivo_core mivo_platform mivo_settings mivo_database)
