mivo_test(test_shell_forms_helpwindows QT TIMEOUT 300
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/QtTestMain.cpp HelpWindowsTest.cpp
          ${PROJECT_SOURCE_DIR}/tests/support/SmtpTestServer.cpp
  LIBS mivo_shell_forms)
