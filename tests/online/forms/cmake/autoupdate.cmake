# The "Auto Update" window against the loopback FTP server.
mivo_test(test_online_autoupdate_form QT
  SOURCES
    ${PROJECT_SOURCE_DIR}/tests/support/QtTestMain.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/FtpTestServer.cpp
    AutoUpdateFormTest.cpp
  LIBS mivo_online_forms Qt6::Widgets
  TIMEOUT 120)
