# The warrant windows opened from the main frame's commands, offscreen; the
# warrant calculator runs a stand-in of the maker's library.
find_package(Qt6 REQUIRED COMPONENTS Test)
add_library(fake_caddrel SHARED FakeCaddrel.cpp)
target_include_directories(fake_caddrel PRIVATE ${PROJECT_SOURCE_DIR})
mivo_test(test_options_forms_warrants QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp CaddrelCalculatorTest.cpp WarrantChainTest.cpp OptionValueTest.cpp
  LIBS mivo_shell_forms mivo_options_forms mivo_options mivo_portfolio_forms Qt6::Test)
target_compile_definitions(test_options_forms_warrants PRIVATE FAKE_CADDREL="$<TARGET_FILE:fake_caddrel>")
add_dependencies(test_options_forms_warrants fake_caddrel pricora)
