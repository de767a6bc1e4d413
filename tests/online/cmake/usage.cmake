# The usage controller against the loopback usage service, and under
# AddressSanitizer for damaged day files.
mivo_test(test_online_usage
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/HttpTestServer.cpp FeatureUsageTest.cpp
  LIBS mivo_online OpenSSL::SSL OpenSSL::Crypto)
mivo_test(test_online_usage_address
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/HttpTestServer.cpp FeatureUsageTest.cpp
  LIBS mivo_online CURL::libcurl OpenSSL::SSL OpenSSL::Crypto ZLIB::ZLIB
  SANITIZE address
  SANITIZED_SOURCES ${PROJECT_SOURCE_DIR}/online/FeatureUsageController.cpp
                    ${PROJECT_SOURCE_DIR}/core/ObjectFilers.cpp ${PROJECT_SOURCE_DIR}/core/Streams.cpp)
