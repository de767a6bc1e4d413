# The fundamental value and fundamental expert criteria. They read the
# fundamentals database, which sits above the scanner's own library (its
# writers use the online services, which use the scanner), so they are a
# library of their own over both.
mivo_library(scanner_fundamental
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/../FundamentalScannerItems.cpp
  DEPS mivo_scanner mivo_fundamentals)
