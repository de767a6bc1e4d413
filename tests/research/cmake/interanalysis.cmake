# The inter-market and inter-economy screens from the main frame's commands,
# offscreen over a price database written through the MIVO Int plug-in.
find_package(Qt6 REQUIRED COMPONENTS Test)
mivo_test(test_research_interanalysis QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp InterMarketTest.cpp InterEconomyTest.cpp
    InterAnalysisFixture.h
  LIBS mivo_research_forms mivo_chartwindows_forms mivo_shell_forms mivo_shell mivo_database Qt6::Test)
add_dependencies(test_research_interanalysis Gravelle)
# Damaged screen files, with the screens built under AddressSanitizer.
mivo_test(test_research_interanalysis_damage QT SANITIZE address
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp ScreenFilesDamageTest.cpp InterAnalysisFixture.h
  SANITIZED_SOURCES ${PROJECT_SOURCE_DIR}/research/forms/InterAnalysisForm.cpp
    ${PROJECT_SOURCE_DIR}/research/forms/InterMarketForm.cpp ${PROJECT_SOURCE_DIR}/research/forms/InterEconomyForm.cpp
  LIBS mivo_chartwindows_forms mivo_chart mivo_shell_forms mivo_shell mivo_database mivo_settings mivo_platform
    Qt6::Test)
add_dependencies(test_research_interanalysis_damage Gravelle)
# What the data-format plug-in keeps until it is unloaded shows as leaks of an
# unknown module; the screens' own memory errors still stop the run.
set_tests_properties(test_research_interanalysis_damage PROPERTIES ENVIRONMENT
  "QT_QPA_PLATFORM=offscreen;MIVO_SOURCE_DIR=${PROJECT_SOURCE_DIR};MIVO_BINARY_DIR=${CMAKE_BINARY_DIR};ASAN_OPTIONS=detect_leaks=0:abort_on_error=1")
