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
