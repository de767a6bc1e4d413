# Printing and previewing charts and split screens, and the floating palettes.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES SplitScreenPrinting.cpp FloatingPalettes.cpp)
