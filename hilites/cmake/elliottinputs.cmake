# The non-drawing highlighters the Elliott-wave count reads: major points with
# the compressor, and the turning points.
list(APPEND MIVO_SOURCES MajorPoints.cpp TurningPointHiLite.cpp)
