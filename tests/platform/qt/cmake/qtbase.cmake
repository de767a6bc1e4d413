mivo_test(test_platform_qt_canvas QT
  SOURCES QtTestMain.cpp CanvasTest.cpp DrawingUtilsTest.cpp
  LIBS mivo_platform_qt)
mivo_test(test_platform_qt_dialogs QT
  SOURCES QtTestMain.cpp DialogsTest.cpp WindowUtilsTest.cpp TestResources.qrc
  LIBS mivo_platform_qt)
mivo_test(test_platform_qt_printer QT
  SOURCES QtTestMain.cpp ExtPrintersTest.cpp
  LIBS mivo_platform_qt)
