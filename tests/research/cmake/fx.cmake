# The foreign-exchange arithmetic, cross-rate lookups and pairs-board rules.
mivo_test(test_research_fxmodel
  SOURCES FXModelTest.cpp
  LIBS mivo_research)
