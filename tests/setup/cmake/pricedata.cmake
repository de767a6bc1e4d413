# The price-data editor's rows against an in-memory security.
mivo_test(test_setup_pricedata_edit SOURCES PriceDataEditTest.cpp LIBS mivo_setup_data)
# The window, opened from a real main frame with the program's data format.
find_package(Qt6 REQUIRED COMPONENTS Test)
mivo_test(test_setup_pricedata_window QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp EditSecurityWindowTest.cpp
  LIBS mivo_setup_datawizards mivo_fundamentals_forms mivo_shell_forms mivo_shell mivo_database Qt6::Test Qt6::Widgets)
add_dependencies(test_setup_pricedata_window Gravelle)
# The copy from fixture data CDs into a program folder with the program's data format.
mivo_test(test_setup_datacopy SOURCES DataCopyTest.cpp ${PROJECT_SOURCE_DIR}/tests/support/TraditionalZip.h
  LIBS mivo_setup_data mivo_shell mivo_database)
add_dependencies(test_setup_datacopy Gravelle)
# The wizard's reading of fixture CDs and its build request to a loopback https server.
if(NOT TARGET OpenSSL::SSL)
  find_package(OpenSSL 3 REQUIRED COMPONENTS SSL Crypto)
endif()
mivo_test(test_setup_historical_copy
  SOURCES HistoricalDataCopyTest.cpp ${PROJECT_SOURCE_DIR}/tests/support/HttpTestServer.cpp
  LIBS mivo_setup_data mivo_online OpenSSL::SSL OpenSSL::Crypto)
# The wizard opened from the Tools menu of a real main frame.
mivo_test(test_setup_historical_wizard QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp HistoricalDataCopyWizardTest.cpp
          ${PROJECT_SOURCE_DIR}/tests/support/HttpTestServer.cpp
  LIBS mivo_setup_datawizards mivo_shell_forms mivo_shell mivo_database OpenSSL::SSL OpenSSL::Crypto Qt6::Widgets)
add_dependencies(test_setup_historical_wizard Gravelle)
# The real-time data wizard from the frame's command, with a loopback SMTP server.
mivo_test(test_setup_data_wizard QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp DataWizardTest.cpp
          ${PROJECT_SOURCE_DIR}/tests/support/SmtpTestServer.cpp
  LIBS mivo_setup_datawizards mivo_shell_forms mivo_shell mivo_database OpenSSL::SSL OpenSSL::Crypto Qt6::Widgets)
add_dependencies(test_setup_data_wizard Gravelle)
