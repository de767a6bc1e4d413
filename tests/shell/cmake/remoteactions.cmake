# The frame as the program installs it: the access bar's Remote Action rows
# while windows that ask the loopback data-on-demand services open and close.
find_package(Qt6 REQUIRED COMPONENTS Test)
find_package(OpenSSL REQUIRED)
find_package(ZLIB REQUIRED)
mivo_test(test_shell_remote_actions QT TIMEOUT 300
  SOURCES ShellTestMain.cpp RemoteActionRowsTest.cpp ${PROJECT_SOURCE_DIR}/tests/support/HttpTestServer.cpp
          ${PROJECT_SOURCE_DIR}/tests/support/NewsTestServer.cpp
  LIBS mivo_app_install OpenSSL::SSL OpenSSL::Crypto ZLIB::ZLIB Qt6::Test)
add_dependencies(test_shell_remote_actions Gravelle)
