# The downloaded-file processors and the ASCII export.
mivo_test(test_online_distribution
  SOURCES DistributionFrameworkTest.cpp PriceDataProcessorsTest.cpp
  LIBS mivo_online PkgConfig::LIBZIP)
mivo_test(test_online_asciiexport
  SOURCES AsciiExportTest.cpp
  LIBS mivo_online)
mivo_test(test_online_metafiles
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp MetaFileProcessorsTest.cpp
  LIBS mivo_online)
