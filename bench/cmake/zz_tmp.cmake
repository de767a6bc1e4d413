add_executable(tmp_timing ${CMAKE_CURRENT_SOURCE_DIR}/TmpTiming.cpp)
target_include_directories(tmp_timing PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(tmp_timing PRIVATE mivo_elliottwave)
