# What the fundamental frames show, worked out by the model alone: chart
# series and axis, statements, the key-figure box and the value calculator's charts.
mivo_test(test_fundamentals_figures
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp FundamentalFiguresTest.cpp FundFixture.h
  LIBS mivo_fundamentals SQLite::SQLite3)
