# The symbol maintenance wizard against a loopback data-on-demand service.
if(NOT TARGET OpenSSL::SSL)
  find_package(OpenSSL 3 REQUIRED COMPONENTS SSL Crypto)
endif()
find_package(Qt6 REQUIRED COMPONENTS Test)
if(NOT TARGET pugixml::pugixml)
  find_package(pugixml REQUIRED)
endif()
mivo_test(test_setup_symbols QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp ${PROJECT_SOURCE_DIR}/tests/support/HttpTestServer.cpp
    SymbolWizardTest.cpp StartUpWizardTest.cpp
  LIBS mivo_setup_forms mivo_online OpenSSL::SSL OpenSSL::Crypto ZLIB::ZLIB Qt6::Widgets Qt6::Test pugixml::pugixml)
