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
# Damaged inputs, with AddressSanitizer over the processors, the export and
# the readers they go through.
mivo_test(test_online_distribution_damage
  SOURCES DistributionDamageTest.cpp
  LIBS mivo_online PkgConfig::LIBZIP
  SANITIZE address
  SANITIZED_SOURCES
    ${PROJECT_SOURCE_DIR}/online/distribution/FileProcessors.cpp
    ${PROJECT_SOURCE_DIR}/online/distribution/DataFileProcessors.cpp
    ${PROJECT_SOURCE_DIR}/online/distribution/MetaFileProcessor.cpp
    ${PROJECT_SOURCE_DIR}/online/distribution/AsciiExporter.cpp
    ${PROJECT_SOURCE_DIR}/core/InputFilters.cpp
    ${PROJECT_SOURCE_DIR}/core/ObjectFilers.cpp
    ${PROJECT_SOURCE_DIR}/core/Streams.cpp
    ${PROJECT_SOURCE_DIR}/core/GeneralUtils.cpp
    ${PROJECT_SOURCE_DIR}/platform/Zip.cpp
    ${PROJECT_SOURCE_DIR}/base/Extended.cpp
    ${PROJECT_SOURCE_DIR}/base/TextCodec.cpp
  TIMEOUT 300)
