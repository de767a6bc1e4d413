mivo_test(test_core_forms_subjectforms QT
  SOURCES FormsTestMain.cpp SubjectFormsTest.cpp
  LIBS mivo_core_forms)
