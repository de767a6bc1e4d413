# Quotes, the data-provider records and list, and the remote-data router's contract.
list(APPEND MIVO_SOURCES
  DataProviderUnit.cpp
  MivoRemoteDataClasses.cpp
  QuoteDataUnit.cpp
  RemoteData.cpp)
