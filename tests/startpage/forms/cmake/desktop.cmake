# The desktop start page opened from the main frame over a price database
# written through the real data-format plug-in, a catalogue of pre-computed
# lists on disk, the loopback data-on-demand server and a fake player.
find_package(Qt6 REQUIRED COMPONENTS Test)
if(NOT TARGET OpenSSL::SSL)
  find_package(OpenSSL 3 REQUIRED COMPONENTS SSL Crypto)
endif()
if(NOT TARGET ZLIB::ZLIB)
  find_package(ZLIB REQUIRED)
endif()
mivo_test(test_startpage_desktop QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp ${PROJECT_SOURCE_DIR}/tests/support/HttpTestServer.cpp
          ${PROJECT_SOURCE_DIR}/tests/support/NewsTestServer.cpp DesktopStartPageTest.cpp DesktopFixture.h ${PROJECT_SOURCE_DIR}/tests/watchlists/FakeQuoteRouter.h
          ${PROJECT_SOURCE_DIR}/tests/shell/PriceDataFixture.h
  LIBS mivo_startpage_forms mivo_shell_forms mivo_shell mivo_database Qt6::Test OpenSSL::SSL OpenSSL::Crypto ZLIB::ZLIB)
add_dependencies(test_startpage_desktop Gravelle)
# The quote detail, splits calendar and embedded help frames.
mivo_test(test_startpage_infoframes QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp InformationFramesTest.cpp
          ${PROJECT_SOURCE_DIR}/tests/shell/PriceDataFixture.h
  LIBS mivo_startpage_forms mivo_shell_forms mivo_shell mivo_database Qt6::Test)
add_dependencies(test_startpage_infoframes Gravelle)
# The chart pages and quote lists panels of the panel start page.
mivo_test(test_startpage_listpanels QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp StartPageListPanelsTest.cpp StartPageFixture.h
          ${PROJECT_SOURCE_DIR}/tests/watchlists/FakeQuoteRouter.h ${PROJECT_SOURCE_DIR}/tests/shell/PriceDataFixture.h
  LIBS mivo_startpage_forms mivo_scanner_forms mivo_optionquotes_forms mivo_watchlists_forms mivo_shell_forms mivo_shell
       mivo_database Qt6::Test)
add_dependencies(test_startpage_listpanels Gravelle)
# The page closed while its items worker is still out, under AddressSanitizer:
# the page and the worker's code instrumented.
mivo_test(test_startpage_desktop_asan QT SANITIZE address
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp ${PROJECT_SOURCE_DIR}/tests/support/HttpTestServer.cpp
          ${PROJECT_SOURCE_DIR}/tests/support/NewsTestServer.cpp DesktopStartPageTest.cpp
  SANITIZED_SOURCES ${PROJECT_SOURCE_DIR}/startpage/forms/MivoDeskStartPage.cpp
                    ${PROJECT_SOURCE_DIR}/online/StartPageItemsThread.cpp
  LIBS mivo_startpage_forms mivo_shell_forms mivo_shell mivo_database Qt6::Test OpenSSL::SSL OpenSSL::Crypto ZLIB::ZLIB)
add_dependencies(test_startpage_desktop_asan Gravelle)
set_property(TEST test_startpage_desktop_asan APPEND PROPERTY ENVIRONMENT "GTEST_FILTER=*ClosedPageIgnoresItsLateWorker*")
