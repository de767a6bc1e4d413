# The forms and dialogs of the ABC points, candlestick and Gartley criteria.
list(APPEND MIVO_SOURCES PatternScanForms.cpp PatternScanStyle.cpp)
