# The Elliott-wave criterion on a counter serving given counts.
mivo_test(test_scanner_elliottwave
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp ElliottWaveCriterionTest.cpp
          FakeElliottWaveCounter.h
  LIBS mivo_scanner)
# Its embedded form and modal dialog, offscreen.
find_package(Qt6 REQUIRED COMPONENTS Test)
mivo_test(test_scanner_elliottwaveforms QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/QtTestMain.cpp
          ${PROJECT_SOURCE_DIR}/tests/chartwindows/forms/DialogTestSupport.cpp ElliottWaveFormsTest.cpp
          FakeElliottWaveCounter.h
  LIBS mivo_scanner_forms Qt6::Test)
