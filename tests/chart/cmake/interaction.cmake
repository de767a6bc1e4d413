# The chart's document object, mouse and keyboard, tool placement, data
# values and significant events; the widget driven with QTest.
mivo_test(test_chart_interaction
  SOURCES PersistenceTest.cpp InteractionModelTest.cpp
  LIBS mivo_chart mivo_drawingtools)
