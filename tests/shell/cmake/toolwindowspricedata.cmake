# The price-data opener against the real data-format plug-in.
mivo_test(test_shell_openers_pricedata QT
  SOURCES ShellTestMain.cpp PriceDataOpenersTest.cpp PriceDataFixture.h
  LIBS mivo_shell_forms mivo_shell mivo_database)
add_dependencies(test_shell_openers_pricedata Gravelle)
