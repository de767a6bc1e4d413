find_package(Qt6 REQUIRED COMPONENTS Test)
if(NOT TARGET OpenSSL::SSL)
  find_package(OpenSSL 3 REQUIRED COMPONENTS SSL Crypto)
endif()
find_package(ZLIB REQUIRED)
# The brokers, currencies and cross rates dialogs opened from the main frame,
# over tables in a temporary folder and a loopback data-update service.
mivo_test(test_portfolio_forms_reference QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp CurrencyDialogsTest.cpp BrokersDialogTest.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/HttpTestServer.cpp
  LIBS mivo_shell_forms mivo_portfolio_forms mivo_database mivo_online Qt6::Test OpenSSL::SSL OpenSSL::Crypto ZLIB::ZLIB)
