# "Market Scan Results": symbols ticked from a saved market scan result.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../FundamentalMultiSymbolSelect.cpp)
list(APPEND MIVO_DEPS mivo_scanner mivo_chartwindows_forms Qt6::Widgets)
