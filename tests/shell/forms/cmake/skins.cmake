mivo_test(test_shell_forms_skins QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/QtTestMain.cpp SkinTest.cpp SkinPanelTest.cpp
  LIBS mivo_shell_forms)
