# The price databases and the security and price-data services of
# TGlobalFunctions: above the stores they use (main and symbols databases,
# table check).
list(APPEND MIVO_SOURCES DefaultDatabaseUnit.cpp SecurityServices.cpp)
list(APPEND MIVO_DEPS mivo_settings mivo_database mivo_setup mivo_core)
