# The highlighter base, its parameters and the attached and palette lists.
list(APPEND MIVO_SOURCES MIVOCharterHiLites.cpp)
list(APPEND MIVO_DEPS mivo_chart)
list(APPEND MIVO_PUBLIC mivo_chart)
