mivo_test(test_platform_net
  SOURCES NetTest.cpp ${PROJECT_SOURCE_DIR}/tests/support/SmtpTestServer.cpp
  LIBS mivo_platform)
