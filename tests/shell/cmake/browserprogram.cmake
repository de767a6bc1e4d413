# MivoDesk started as root and as another user, driven to its statement page
# by a library loaded into it; the page's text read by a second one that it
# loads once the program has made its browser.
add_library(mivo_test_statements_driver SHARED StatementsDriver.cpp)
target_link_libraries(mivo_test_statements_driver PRIVATE Qt6::Widgets)
set_target_properties(mivo_test_statements_driver PROPERTIES AUTOMOC OFF
  LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
add_library(mivo_test_page_probe SHARED PageTextProbe.cpp)
target_link_libraries(mivo_test_page_probe PRIVATE Qt6::WebEngineWidgets Qt6::WebEngineCore)
set_target_properties(mivo_test_page_probe PROPERTIES LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
mivo_test(test_shell_browser_program TIMEOUT 600
  SOURCES BrowserProgramTest.cpp
  LIBS mivo_platform)
target_compile_definitions(test_shell_browser_program PRIVATE MIVO_PROGRAM_FILE="$<TARGET_FILE:MivoDesk>"
  MIVO_STATEMENTS_DRIVER="$<TARGET_FILE:mivo_test_statements_driver>"
  MIVO_PAGE_PROBE="$<TARGET_FILE:mivo_test_page_probe>")
add_dependencies(test_shell_browser_program mivo_test_program mivo_program mivo_test_statements_driver mivo_test_page_probe)
