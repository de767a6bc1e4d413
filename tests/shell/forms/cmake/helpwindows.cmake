if(NOT TARGET OpenSSL::SSL)
  find_package(OpenSSL 3 REQUIRED COMPONENTS SSL Crypto)
endif()
mivo_test(test_shell_forms_helpwindows QT TIMEOUT 300
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/QtTestMain.cpp HelpWindowsTest.cpp
          ${PROJECT_SOURCE_DIR}/tests/support/SmtpTestServer.cpp
  LIBS mivo_shell_forms OpenSSL::SSL OpenSSL::Crypto)
