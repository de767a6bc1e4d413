# The chart's document object, mouse and keyboard, tool placement, data
# values and significant events; the widget driven with QTest.
mivo_test(test_chart_interaction
  SOURCES PersistenceTest.cpp InteractionModelTest.cpp EventsTest.cpp
  LIBS mivo_chart mivo_drawingtools)
find_package(Qt6 REQUIRED COMPONENTS Test)
mivo_test(test_chart_interaction_widget QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/QtTestMain.cpp InteractionWidgetTest.cpp
  LIBS mivo_chart_forms mivo_drawingtools Qt6::Test)
mivo_test(test_chart_information_frame QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/QtTestMain.cpp InformationFrameTest.cpp
  LIBS mivo_chart_forms Qt6::Test)
