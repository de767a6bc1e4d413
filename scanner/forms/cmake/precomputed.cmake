# The pre-computed scans window with its results frame and the intersection of lists.
list(APPEND MIVO_SOURCES PrecomputedScansWindow.cpp)
