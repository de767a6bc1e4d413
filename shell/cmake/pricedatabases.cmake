# The price databases and the security and price-data services of
# TGlobalFunctions: above the stores they use (main and symbols databases,
# table check), and the sample price database of a first start.
list(APPEND MIVO_SOURCES DefaultDatabaseUnit.cpp SecurityServices.cpp SampleDatabase.cpp)
list(APPEND MIVO_DEPS mivo_settings mivo_database mivo_setup mivo_core)
