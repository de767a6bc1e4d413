# The foreign-exchange arithmetic, cross-rate lookups and pairs-board rules.
mivo_test(test_research_fxmodel
  SOURCES FXModelTest.cpp
  LIBS mivo_research)
find_package(Qt6 REQUIRED COMPONENTS Test)
if(NOT TARGET OpenSSL::SSL)
  find_package(OpenSSL 3 REQUIRED COMPONENTS SSL Crypto)
endif()
find_package(ZLIB REQUIRED)
# The FX calculator dialog from the main frame's command, over temporary
# tables and a loopback data-update service.
mivo_test(test_research_fxcalculator QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp FXCalculatorTest.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/HttpTestServer.cpp
  LIBS mivo_research_forms mivo_shell_forms mivo_database mivo_online Qt6::Test OpenSSL::SSL OpenSSL::Crypto ZLIB::ZLIB)
# The FX pairs board from the main frame's command, over a fake router.
mivo_test(test_research_fxpairs QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp FXPairsTest.cpp
  LIBS mivo_research_forms mivo_shell_forms mivo_database mivo_watchlists Qt6::Test)
