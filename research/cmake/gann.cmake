# The Gann emblem's page geometry.
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../GannEmblem.cpp)
list(APPEND MIVO_DEPS mivo_base mivo_drawingtools)
