# The web-service workers against the loopback HTTP server, and their reply
# readers on fixture replies.
if(NOT TARGET CURL::libcurl)
  find_package(CURL REQUIRED)
endif()
if(NOT TARGET OpenSSL::SSL)
  find_package(OpenSSL 3 REQUIRED COMPONENTS SSL Crypto)
endif()
set(_mivo_online_test_sources
  ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/HttpTestServer.cpp
  MivoThreadTest.cpp ReadersTest.cpp OnlineFixture.h)
mivo_test(test_online_webservices
  SOURCES ${_mivo_online_test_sources}
  LIBS mivo_online OpenSSL::SSL OpenSSL::Crypto ZLIB::ZLIB
  TIMEOUT 300)

# The same under ThreadSanitizer and AddressSanitizer: the workers, the HTTP
# client, the scanner, the reply helpers and the dispatcher are built
# instrumented into the tests; their definitions take the place of the
# libraries' copies.
set(_mivo_online_sanitized
  ${PROJECT_SOURCE_DIR}/online/MivoThread.cpp
  ${PROJECT_SOURCE_DIR}/online/SymbolSearchThread.cpp
  ${PROJECT_SOURCE_DIR}/online/ReferenceDataThreads.cpp
  ${PROJECT_SOURCE_DIR}/online/StartPageItemsThread.cpp
  ${PROJECT_SOURCE_DIR}/platform/Http.cpp
  ${PROJECT_SOURCE_DIR}/platform/xml/XmlParser.cpp
  ${PROJECT_SOURCE_DIR}/core/ComUtils.cpp
  ${PROJECT_SOURCE_DIR}/base/MainThreadDispatcher.cpp)
foreach(_kind thread address)
  mivo_test(test_online_webservices_${_kind}
    SOURCES ${_mivo_online_test_sources}
    LIBS mivo_online CURL::libcurl OpenSSL::SSL OpenSSL::Crypto ZLIB::ZLIB
    SANITIZE ${_kind}
    SANITIZED_SOURCES ${_mivo_online_sanitized}
    TIMEOUT 600)
endforeach()
