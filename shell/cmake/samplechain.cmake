# The sample database's generated option chain: listed in the symbols store,
# quoted in the price database, priced by the options model.
list(APPEND MIVO_SOURCES SampleOptionChain.cpp)
list(APPEND MIVO_DEPS mivo_options mivo_options_store mivo_database mivo_core)
