# The tool base, the vertical line, the step-through line and the price target.
list(APPEND MIVO_SOURCES MIVODrawingTool.cpp)
list(APPEND MIVO_DEPS mivo_chart)
list(APPEND MIVO_PUBLIC mivo_chart)
