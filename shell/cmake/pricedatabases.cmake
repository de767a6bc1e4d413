# The price databases and the security and price-data services
# (TPriceDatabases, TSecurityServices): above the stores they use (main, symbols, portfolio and options databases,
# table check), and the sample price database of a first start.
list(APPEND MIVO_SOURCES DefaultDatabaseUnit.cpp SecurityServices.cpp SampleDatabase.cpp)
list(APPEND MIVO_DEPS mivo_settings mivo_database mivo_database_schema mivo_portfolio_store mivo_options_store mivo_chart mivo_core)
# The scanner's operators name what the default-database fields compare with.
list(APPEND MIVO_DEPS mivo_scanner)
