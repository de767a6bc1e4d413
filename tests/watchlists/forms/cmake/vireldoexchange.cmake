# "Vireldo List Exchange" from the main frame's command against the loopback list service.
if(NOT TARGET OpenSSL::SSL)
  find_package(OpenSSL 3 REQUIRED COMPONENTS SSL Crypto)
endif()
mivo_test(test_watchlists_vireldo_exchange QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp VireldoListExchangeTest.cpp
          ${PROJECT_SOURCE_DIR}/tests/support/HttpTestServer.cpp
  LIBS mivo_watchlists_forms mivo_shell_forms mivo_shell mivo_database mivo_online OpenSSL::SSL OpenSSL::Crypto)
add_dependencies(test_watchlists_vireldo_exchange Gravelle)
