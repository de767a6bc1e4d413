# The turning-point, range-percent and Elliott-wave stops.
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../SwingStops.cpp)
list(APPEND MIVO_DEPS mivo_hilites)
