# The fundamental value and expert criteria over a fixture fundamentals database.
mivo_test(test_scanner_fundamental
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp FundamentalCriteriaTest.cpp
          FundamentalScanFixture.h
  LIBS mivo_fundamentals SQLite::SQLite3)
# Their embedded forms and modal dialogs, offscreen.
find_package(Qt6 REQUIRED COMPONENTS Test)
mivo_test(test_scanner_fundamentalforms QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/QtTestMain.cpp
          ${PROJECT_SOURCE_DIR}/tests/chartwindows/forms/DialogTestSupport.cpp FundamentalFormsTest.cpp
  LIBS mivo_scanner_forms Qt6::Test)
