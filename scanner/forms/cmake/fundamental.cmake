# The embedded forms and modal dialogs of the fundamental criteria.
list(APPEND MIVO_SOURCES FundamentalScannerForms.cpp)
list(APPEND MIVO_DEPS mivo_fundamentals)
