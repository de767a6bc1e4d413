# Broking types, broker object model, account pool, broker and account.
list(APPEND MIVO_SOURCES
  BrokingTypes.cpp
  BrokerBase.cpp
  BrokerObjects.cpp
  ThreadPool.cpp
  BrokerClasses.cpp
  BrokerSessions.cpp
  BrokingConversions.cpp)
list(APPEND MIVO_DEPS mivo_settings mivo_core mivo_platform mivo_base Threads::Threads)
list(APPEND MIVO_PUBLIC mivo_core)
