# The chart window in the program as InstallProgram connects it: its
# information frame, "Data on Demand" against the loopback server, quotes
# and indicator defaults, offscreen.
find_package(Qt6 REQUIRED COMPONENTS Test)
if(NOT TARGET OpenSSL::SSL)
  find_package(OpenSSL 3 REQUIRED COMPONENTS SSL Crypto)
endif()
mivo_test(test_chartwindows_connections QT TIMEOUT 300
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp ChartConnectionsTest.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/HttpTestServer.cpp ${PROJECT_SOURCE_DIR}/tests/support/DataOnDemandTestServer.cpp
  LIBS mivo_app_install mivo_online mivo_database Qt6::Test OpenSSL::SSL OpenSSL::Crypto ZLIB::ZLIB SQLite::SQLite3)
add_dependencies(test_chartwindows_connections Orvalis Gravelle FakeBroker)
target_compile_definitions(test_chartwindows_connections PRIVATE FAKE_BROKER_DIR="${CMAKE_BINARY_DIR}/tests/broker-plugins")
