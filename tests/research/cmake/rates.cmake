find_package(Qt6 REQUIRED COMPONENTS Test Charts)
if(NOT TARGET OpenSSL::SSL)
  find_package(OpenSSL 3 REQUIRED COMPONENTS SSL Crypto)
endif()
find_package(ZLIB REQUIRED)
# The interest-rate table, yield curve and historical volatility dialogs from
# the main frame's commands, over temporary tables and a loopback
# data-update service.
mivo_test(test_research_ratedialogs QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp RateDialogsTest.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/HttpTestServer.cpp
  LIBS mivo_research_forms mivo_shell_forms mivo_database mivo_database_schema mivo_online Qt6::Test Qt6::Charts OpenSSL::SSL OpenSSL::Crypto
    ZLIB::ZLIB)
