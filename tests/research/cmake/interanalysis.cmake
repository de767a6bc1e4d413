# The inter-market and inter-economy screens from the main frame's commands,
# offscreen over a price database written through the MIVO Int plug-in.
find_package(Qt6 REQUIRED COMPONENTS Test)
mivo_test(test_research_interanalysis QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp InterMarketTest.cpp InterEconomyTest.cpp
    InterAnalysisFixture.h
  LIBS mivo_research_forms mivo_chartwindows_forms mivo_shell_forms mivo_shell mivo_database Qt6::Test)
add_dependencies(test_research_interanalysis Gravelle)
