# The stops of trades entered on an ABC formation.
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../ABCStops.cpp)
list(APPEND MIVO_DEPS mivo_hilites)
list(APPEND MIVO_DEPS mivo_settings)
