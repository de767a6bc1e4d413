# The Elliott-wave criterion and the counter interface it reads the count through.
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../ElliottWaveScannerItems.cpp)
