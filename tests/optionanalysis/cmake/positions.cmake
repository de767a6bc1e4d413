# The option positions document over a quoted chain and the stores of a
# temporary folder, and the same under AddressSanitizer for damaged files.
find_package(Qt6 REQUIRED COMPONENTS Widgets)
mivo_test(test_optionanalysis_positions
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp OptionPositionsTest.cpp
  LIBS mivo_optionanalysis mivo_options mivo_portfolio_store mivo_options_store mivo_portfolio mivo_database Qt6::Widgets)
add_dependencies(test_optionanalysis_positions pricora volmesh)
mivo_test(test_optionanalysis_positions_asan SANITIZE address
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp OptionPositionsTest.cpp
  SANITIZED_SOURCES ${PROJECT_SOURCE_DIR}/optionanalysis/OptionPositions.cpp
  LIBS mivo_optionanalysis mivo_options mivo_portfolio_store mivo_options_store mivo_portfolio mivo_database Qt6::Widgets)
add_dependencies(test_optionanalysis_positions_asan pricora volmesh)
# The Positions grids' columns, cell texts and entries over the same chain, without a window.
mivo_test(test_optionanalysis_positions_grid
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp PositionsGridTest.cpp
  LIBS mivo_optionanalysis mivo_options mivo_portfolio_store mivo_options_store mivo_portfolio mivo_database)
add_dependencies(test_optionanalysis_positions_grid pricora volmesh)
