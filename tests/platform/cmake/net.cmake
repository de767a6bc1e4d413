if(NOT TARGET OpenSSL::SSL)
  find_package(OpenSSL 3 REQUIRED COMPONENTS SSL Crypto)
endif()
mivo_test(test_platform_net
  SOURCES NetTest.cpp ${PROJECT_SOURCE_DIR}/tests/support/SmtpTestServer.cpp
  LIBS mivo_platform OpenSSL::SSL OpenSSL::Crypto)
