# The series dialogs and the small chart forms, driven offscreen.
mivo_test(test_chartwindows_seriesdialogs QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/QtTestMain.cpp DialogTestSupport.cpp SeriesDialogsTest.cpp
  LIBS mivo_chartwindows_forms)
