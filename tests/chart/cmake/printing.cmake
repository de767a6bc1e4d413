# Chart printing: page arithmetic and print copies through a counting
# target; PDF prints, the recording printer, the preview, the printing
# status, pictures and the wall-chart wizard under the offscreen platform.
mivo_test(test_chart_printing
  SOURCES PrintingModelTest.cpp
  LIBS mivo_chart)
mivo_test(test_chart_print_forms QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/QtTestMain.cpp PrintFormsTest.cpp
  LIBS mivo_chart_forms)
mivo_test(test_chart_wallchart_wizard QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/QtTestMain.cpp WallChartWizardTest.cpp
  LIBS mivo_chart_forms)
