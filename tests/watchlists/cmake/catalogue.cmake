# The user-file catalogue over a temporary program folder.
mivo_test(test_watchlists_catalogue
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp UserFileCatalogueTest.cpp
  LIBS mivo_watchlists)
