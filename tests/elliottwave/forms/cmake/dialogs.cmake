# The Elliott-wave settings dialogs, opened from the highlighter and driven offscreen.
mivo_test(test_elliottwave_forms QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/QtTestMain.cpp
          ${PROJECT_SOURCE_DIR}/tests/chartwindows/forms/DialogTestSupport.cpp ElliottWaveSettingsFormTest.cpp
  LIBS mivo_elliottwave_forms)
