# Peak memory of a start of the program to its main frame, beside a bare Qt
# main window (bench_bare_qt_window) started the same way.
add_executable(bench_bare_qt_window ${CMAKE_CURRENT_SOURCE_DIR}/BareQtWindow.cpp)
target_link_libraries(bench_bare_qt_window PRIVATE Qt6::Widgets)
set_target_properties(bench_bare_qt_window PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bench")
add_executable(bench_startup_memory ${CMAKE_CURRENT_SOURCE_DIR}/StartupMemoryBench.cpp)
target_include_directories(bench_startup_memory PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(bench_startup_memory PRIVATE mivo_platform)
set_target_properties(bench_startup_memory PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bench")
add_dependencies(bench_startup_memory bench_bare_qt_window)
