# The program's installation and start-up as app/main.cpp runs them: every
# declared hook is set afterwards or named with its reason.
mivo_test(test_app_hooks QT TIMEOUT 240
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp StartUpHooksTest.cpp
  LIBS mivo_app_install Qt6::Widgets)
add_dependencies(test_app_hooks Gravelle mivo_funddb_seed)
# What the installation connects, met after the program's own start-up; the
# data service is the loopback data-on-demand server.
if(NOT TARGET OpenSSL::SSL)
  find_package(OpenSSL 3 REQUIRED COMPONENTS SSL Crypto)
endif()
mivo_test(test_app_connections QT TIMEOUT 240
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp StartUpConnectionsTest.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/HttpTestServer.cpp ${PROJECT_SOURCE_DIR}/tests/support/DataOnDemandTestServer.cpp
  LIBS mivo_app_install Qt6::Widgets OpenSSL::SSL OpenSSL::Crypto ZLIB::ZLIB)
add_dependencies(test_app_connections Gravelle Orvalis mivo_funddb_seed)
