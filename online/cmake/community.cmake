# The community ratings and the community handle's registration.
list(APPEND MIVO_SOURCES MivoCommunity.cpp)
list(APPEND MIVO_DEPS mivo_core mivo_platform mivo_settings mivo_database)
list(APPEND MIVO_PUBLIC mivo_database mivo_options mivo_scanner mivo_settings)
