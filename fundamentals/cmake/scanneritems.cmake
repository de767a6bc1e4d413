# The fundamental value and fundamental expert criteria the scanner registers
# at start-up; they read the fundamentals database through the access object.
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../FundamentalScannerItems.cpp)
list(APPEND MIVO_DEPS mivo_scanner)
