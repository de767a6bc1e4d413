# Table models over an account's orders and order events.
list(APPEND MIVO_SOURCES BrokerDataSources.cpp)
list(APPEND MIVO_DEPS Qt6::Core)
set(MIVO_QT ON)
