mivo_test(test_core_forms_subjectforms QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/QtTestMain.cpp SubjectFormsTest.cpp
  LIBS mivo_core_forms)
