# Damaged scan and result files with AddressSanitizer over the scanner's readers.
mivo_test(test_scanner_files_asan
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp ScannerDamageTest.cpp
  SANITIZE address
  SANITIZED_SOURCES
    ${PROJECT_SOURCE_DIR}/scanner/ScannerItems.cpp
    ${PROJECT_SOURCE_DIR}/scanner/ScannerFiles.cpp
    ${PROJECT_SOURCE_DIR}/scanner/ScannerCriteria.cpp
    ${PROJECT_SOURCE_DIR}/scanner/ScannerResults.cpp
  LIBS mivo_core mivo_settings mivo_database)
