# The frame as the program installs it: the warrant scanner's command, the
# remote-action window and picture (a request to the loopback scan service),
# the access panel's links, the order of the Indicators page and the child
# windows' bars in the frame's bar.
find_package(Qt6 REQUIRED COMPONENTS Test)
find_package(OpenSSL REQUIRED)
mivo_test(test_shell_frame_access QT TIMEOUT 300
  SOURCES ShellTestMain.cpp FrameAccessTest.cpp ${PROJECT_SOURCE_DIR}/tests/support/HttpTestServer.cpp
  LIBS mivo_app_install mivo_options_forms OpenSSL::SSL OpenSSL::Crypto Qt6::Test)
add_dependencies(test_shell_frame_access Gravelle fake_caddrel)
target_compile_definitions(test_shell_frame_access PRIVATE FAKE_CADDREL="$<TARGET_FILE:fake_caddrel>")
