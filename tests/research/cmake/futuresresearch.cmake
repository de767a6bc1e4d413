# The futures research feeds against the loopback data-on-demand server,
# under AddressSanitizer (requests that outlive their source).
if(NOT TARGET OpenSSL::SSL)
  find_package(OpenSSL 3 REQUIRED COMPONENTS SSL Crypto)
endif()
if(NOT TARGET ZLIB::ZLIB)
  find_package(ZLIB REQUIRED)
endif()
mivo_test(test_research_futuresfeeds QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/CommandsTestMain.cpp ${PROJECT_SOURCE_DIR}/tests/support/HttpTestServer.cpp
          ${PROJECT_SOURCE_DIR}/tests/support/NewsTestServer.cpp FuturesResearchFeedsTest.cpp
  SANITIZE address
  SANITIZED_SOURCES ${PROJECT_SOURCE_DIR}/research/FuturesResearch.cpp
  LIBS mivo_online mivo_database mivo_settings mivo_platform mivo_shell Qt6::Widgets OpenSSL::SSL OpenSSL::Crypto ZLIB::ZLIB)
# The futures research and futures chains windows from the main frame's
# commands, offscreen, over the loopback server, fixture tables and a fake router.
mivo_test(test_research_futureswindows QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp ${PROJECT_SOURCE_DIR}/tests/support/HttpTestServer.cpp
          ${PROJECT_SOURCE_DIR}/tests/support/NewsTestServer.cpp FuturesWindowsTest.cpp
  LIBS mivo_research_forms mivo_startpage_forms mivo_shell_forms mivo_database mivo_watchlists mivo_online Qt6::Widgets
    OpenSSL::SSL OpenSSL::Crypto ZLIB::ZLIB)
