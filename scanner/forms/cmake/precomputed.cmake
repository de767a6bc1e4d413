# The pre-computed scans window with its results frame and the intersection of lists.
list(APPEND MIVO_SOURCES PrecomputedScansWindow.cpp PrecomputedScanResults.cpp PrecomputedIntersection.cpp)
list(APPEND MIVO_DEPS mivo_options mivo_portfolio mivo_reports_forms)
