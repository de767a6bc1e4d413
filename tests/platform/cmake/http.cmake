if(NOT TARGET OpenSSL::SSL)
  find_package(OpenSSL 3 REQUIRED COMPONENTS SSL Crypto)
endif()
mivo_test(test_platform_http
  SOURCES HttpTest.cpp ${PROJECT_SOURCE_DIR}/tests/support/HttpTestServer.cpp
  LIBS mivo_platform OpenSSL::SSL OpenSSL::Crypto)
