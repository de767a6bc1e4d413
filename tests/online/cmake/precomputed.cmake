# The catalogue of pre-computed lists against the loopback scan service, and
# under AddressSanitizer for damaged catalogue and results files.
mivo_test(test_online_precomputed
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp
          ${PROJECT_SOURCE_DIR}/tests/support/HttpTestServer.cpp PrecomputedListsTest.cpp OnlineFixture.h
  LIBS mivo_online OpenSSL::SSL OpenSSL::Crypto ZLIB::ZLIB)
mivo_test(test_online_precomputed_address
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp
          ${PROJECT_SOURCE_DIR}/tests/support/HttpTestServer.cpp PrecomputedListsTest.cpp OnlineFixture.h
  LIBS mivo_online CURL::libcurl OpenSSL::SSL OpenSSL::Crypto ZLIB::ZLIB
  SANITIZE address
  SANITIZED_SOURCES ${PROJECT_SOURCE_DIR}/online/PrecomputedLists.cpp
                    ${PROJECT_SOURCE_DIR}/platform/xml/XmlParser.cpp
  TIMEOUT 300)
