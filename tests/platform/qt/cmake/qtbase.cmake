mivo_test(test_platform_qt_canvas QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/QtTestMain.cpp CanvasTest.cpp DrawingUtilsTest.cpp
  LIBS mivo_platform_qt)
mivo_test(test_platform_qt_dialogs QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/QtTestMain.cpp DialogsTest.cpp WindowUtilsTest.cpp TestResources.qrc
  LIBS mivo_platform_qt)
mivo_test(test_platform_qt_printer QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/QtTestMain.cpp ExtPrintersTest.cpp
  LIBS mivo_platform_qt)
