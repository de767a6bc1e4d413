# The update queue: provider replies written one per second on the main thread.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../FundamentalUpdateQueue.cpp)
list(APPEND MIVO_DEPS mivo_fundamentals mivo_core_forms Qt6::Widgets)
