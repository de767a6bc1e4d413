# The "Auto Update" window against the loopback FTP server, and the
# connection settings dialogs with and without a (fake) phonebook.
mivo_test(test_online_update_forms QT
  SOURCES
    ${PROJECT_SOURCE_DIR}/tests/support/QtTestMain.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/FtpTestServer.cpp
    AutoUpdateFormTest.cpp ConnectionDialogsTest.cpp
  LIBS mivo_online_forms Qt6::Widgets
  TIMEOUT 120)
