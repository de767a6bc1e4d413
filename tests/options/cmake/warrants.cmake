# Warrants of five kinds, their underlyings, the registry on a fake router
# and the warrant volatility.
mivo_test(test_options_warrants
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp WarrantsTest.cpp
  LIBS mivo_options)
