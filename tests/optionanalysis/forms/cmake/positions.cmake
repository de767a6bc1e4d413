# "Positions" opened from the main frame over a quoted chain and the stores
# of a temporary folder, offscreen.
find_package(Qt6 REQUIRED COMPONENTS Test)
mivo_test(test_optionanalysis_positions_window QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp PositionsWindowTest.cpp
  LIBS mivo_optionanalysis_forms mivo_optionanalysis mivo_options mivo_database mivo_portfolio mivo_shell_forms Qt6::Test)
add_dependencies(test_optionanalysis_positions_window pricora volmesh)
