# "Vireldo List Exchange" from the main frame's command against the loopback list service.
if(NOT TARGET OpenSSL::SSL)
  find_package(OpenSSL 3 REQUIRED COMPONENTS SSL Crypto)
endif()
mivo_test(test_watchlists_vireldo_exchange QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp VireldoListExchangeTest.cpp
          ${PROJECT_SOURCE_DIR}/tests/support/HttpTestServer.cpp
  LIBS mivo_watchlists_forms mivo_shell_forms mivo_shell mivo_database mivo_online OpenSSL::SSL OpenSSL::Crypto)
add_dependencies(test_watchlists_vireldo_exchange Gravelle)

# Closing the window while a list's download runs, under AddressSanitizer:
# the lists detach their workers and no completion reaches a freed list.
mivo_test(test_watchlists_vireldo_close_asan QT SANITIZE address
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp VireldoListExchangeTest.cpp
          ${PROJECT_SOURCE_DIR}/tests/support/HttpTestServer.cpp
  SANITIZED_SOURCES ${PROJECT_SOURCE_DIR}/watchlists/forms/VireldoListExchangeForm.cpp
          ${PROJECT_SOURCE_DIR}/online/VireldoInterfaceUnit.cpp
          ${PROJECT_SOURCE_DIR}/online/MivoThread.cpp
  LIBS mivo_watchlists_forms mivo_shell_forms mivo_shell mivo_database mivo_online OpenSSL::SSL OpenSSL::Crypto)
add_dependencies(test_watchlists_vireldo_close_asan Gravelle)
set_tests_properties(test_watchlists_vireldo_close_asan PROPERTIES ENVIRONMENT
  "QT_QPA_PLATFORM=offscreen;MIVO_SOURCE_DIR=${PROJECT_SOURCE_DIR};MIVO_BINARY_DIR=${CMAKE_BINARY_DIR};ASAN_OPTIONS=detect_leaks=0:abort_on_error=1;GTEST_FILTER=*ClosingDuringADownload*:*NewStores*")
