# The Orvalis plug-in: its widget-free sources compiled into the tests, the
# loopback data-on-demand server, and the dialog under the offscreen platform.
find_package(Qt6 REQUIRED COMPONENTS Test)
if(NOT TARGET CURL::libcurl)
  find_package(CURL REQUIRED)
endif()
if(NOT TARGET OpenSSL::SSL)
  find_package(OpenSSL 3 REQUIRED COMPONENTS SSL Crypto)
endif()
get_property(_orvalis_sources GLOBAL PROPERTY MIVO_ORVALIS_SOURCES)
get_property(_orvalis_forms GLOBAL PROPERTY MIVO_ORVALIS_FORM_SOURCES)
set(_orvalis_server
  ${PROJECT_SOURCE_DIR}/tests/support/HttpTestServer.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/DataOnDemandTestServer.cpp)

mivo_test(test_orvalis_fundamentals
  SOURCES FundamentalConversionTest.cpp ${_orvalis_sources}
  LIBS mivo_core mivo_platform SQLite::SQLite3)

mivo_test(test_orvalis_provider
  SOURCES OrvalisProviderTest.cpp OrvalisFixture.h ${_orvalis_server} ${_orvalis_sources}
  LIBS mivo_core mivo_platform OpenSSL::SSL OpenSSL::Crypto ZLIB::ZLIB
  TIMEOUT 300)

# The pools and the reply readers under ThreadSanitizer, and damaged or cut-off
# replies under AddressSanitizer.
set(_orvalis_sanitized ${_orvalis_sources}
  ${PROJECT_SOURCE_DIR}/platform/Http.cpp
  ${PROJECT_SOURCE_DIR}/platform/xml/XmlParser.cpp
  ${PROJECT_SOURCE_DIR}/core/ComUtils.cpp
  ${PROJECT_SOURCE_DIR}/base/MainThreadDispatcher.cpp)
foreach(_kind thread address)
  mivo_test(test_orvalis_provider_${_kind}
    SOURCES OrvalisProviderTest.cpp OrvalisFixture.h ${_orvalis_server}
    LIBS mivo_core mivo_platform CURL::libcurl OpenSSL::SSL OpenSSL::Crypto ZLIB::ZLIB
    SANITIZE ${_kind}
    SANITIZED_SOURCES ${_orvalis_sanitized}
    TIMEOUT 600)
endforeach()

mivo_test(test_orvalis_settings_dialog QT
  SOURCES SettingsDialogTest.cpp ${PROJECT_SOURCE_DIR}/tests/support/QtTestMain.cpp ${_orvalis_sources} ${_orvalis_forms}
  LIBS mivo_core mivo_platform Qt6::Widgets Qt6::Test)

# No plug-in sources here: the classes come only from the library the loader finds.
mivo_test(test_orvalis_load
  SOURCES OrvalisLoadTest.cpp ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp ${_orvalis_server}
  LIBS mivo_online OpenSSL::SSL OpenSSL::Crypto ZLIB::ZLIB)
target_compile_definitions(test_orvalis_load PRIVATE MIVO_PROGRAM_DIR="${MIVO_PROGRAM_DIR}")
add_dependencies(test_orvalis_load Orvalis)

# The router of the program with the loaded plug-in and the real databases.
mivo_test(test_orvalis_router QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp OrvalisRouterTest.cpp ${_orvalis_server}
  LIBS mivo_shell_forms mivo_shell mivo_online mivo_database OpenSSL::SSL OpenSSL::Crypto ZLIB::ZLIB
  TIMEOUT 300)
add_dependencies(test_orvalis_router Orvalis Gravelle)

# A chart on a security without local data against replies without bars: one
# request, one message, then idle; and server rows saved in the settings
# window used at once. Plain, under AddressSanitizer (the router) and under
# ThreadSanitizer (the router, the web-service worker and the hand-over to
# the main thread).
set(_orvalis_demand_libs mivo_shell_forms mivo_setup_forms mivo_online_forms mivo_chartwindows_forms mivo_shell
    mivo_online mivo_database Qt6::Test OpenSSL::SSL OpenSSL::Crypto ZLIB::ZLIB)
mivo_test(test_orvalis_demand QT TIMEOUT 400
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp DemandStormTest.cpp ${_orvalis_server}
  LIBS mivo_shell_forms ${_orvalis_demand_libs})
add_dependencies(test_orvalis_demand Orvalis Gravelle)
mivo_test(test_orvalis_demand_address QT TIMEOUT 600
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp DemandStormTest.cpp ${_orvalis_server}
  LIBS mivo_shell_forms ${_orvalis_demand_libs}
  SANITIZE address
  SANITIZED_SOURCES ${PROJECT_SOURCE_DIR}/online/RemoteDataUnit.cpp)
add_dependencies(test_orvalis_demand_address Orvalis Gravelle)
mivo_test(test_orvalis_demand_thread QT TIMEOUT 900
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp DemandStormTest.cpp ${_orvalis_server}
  LIBS mivo_shell_forms ${_orvalis_demand_libs}
  SANITIZE thread
  SANITIZED_SOURCES ${PROJECT_SOURCE_DIR}/online/RemoteDataUnit.cpp ${PROJECT_SOURCE_DIR}/online/MivoThread.cpp
    ${PROJECT_SOURCE_DIR}/base/MainThreadDispatcher.cpp)
add_dependencies(test_orvalis_demand_thread Orvalis Gravelle)
set_tests_properties(test_orvalis_demand_thread PROPERTIES ENVIRONMENT
  "QT_QPA_PLATFORM=offscreen;MIVO_SOURCE_DIR=${PROJECT_SOURCE_DIR};MIVO_BINARY_DIR=${CMAKE_BINARY_DIR};MIVO_TEST_NOW=${MIVO_TEST_DEFAULT_NOW};TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=${PROJECT_SOURCE_DIR}/tests/support/QtThreadSanitizer.supp")
