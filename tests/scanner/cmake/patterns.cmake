# The ABC points, candlestick and Gartley criteria on highlighters fed with given points and results.
mivo_test(test_scanner_pattern_criteria
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp PatternCriteriaTest.cpp
  LIBS mivo_scanner)
# Their embedded forms and modal dialogs, offscreen.
mivo_test(test_scanner_pattern_forms QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/QtTestMain.cpp
          ${PROJECT_SOURCE_DIR}/tests/chartwindows/forms/DialogTestSupport.cpp PatternFormsTest.cpp
  LIBS mivo_scanner_forms Qt6::Test)
