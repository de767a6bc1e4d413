# The price databases, security services and spreads against the real
# data-format plug-in of the program folder.
mivo_test(test_shell_pricedata
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp PriceDatabasesTest.cpp SecurityServicesTest.cpp SpreadPricesTest.cpp PriceDataFixture.h
  LIBS mivo_shell mivo_database)
add_dependencies(test_shell_pricedata Gravelle)
mivo_test(test_shell_pricedata_windows QT
  SOURCES ShellTestMain.cpp PriceDataWindowsTest.cpp PriceDataFixture.h
  LIBS mivo_shell_forms mivo_shell mivo_database)
add_dependencies(test_shell_pricedata_windows Gravelle)
# The window library installs the wait window when it is loaded; the test
# names no symbol of it, so it must not be dropped as unneeded.
target_link_options(test_shell_pricedata_windows PRIVATE "LINKER:--no-as-needed")
