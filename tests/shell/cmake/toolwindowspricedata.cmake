# The price-data opener against the real data-format plug-in.
mivo_test(test_shell_openers_pricedata QT
  SOURCES ShellTestMain.cpp PriceDataOpenersTest.cpp PriceDataFixture.h
  LIBS mivo_shell_forms mivo_shell mivo_database)
add_dependencies(test_shell_openers_pricedata Gravelle)
# The price services the start-up installs, asked after the splash's real steps.
mivo_test(test_shell_startup_priceservices QT
  SOURCES ShellTestMain.cpp PriceServicesStartUpTest.cpp PriceDataFixture.h
  LIBS mivo_shell_forms mivo_shell mivo_database mivo_options mivo_portfolio)
add_dependencies(test_shell_startup_priceservices Gravelle)
