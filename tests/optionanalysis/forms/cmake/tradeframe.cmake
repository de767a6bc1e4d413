# The trade frame in a small host over a quoted chain and the portfolio
# store in a temporary folder, offscreen.
find_package(Qt6 REQUIRED COMPONENTS Test)
mivo_test(test_optionanalysis_tradeframe QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp TradeFrameTest.cpp StyleScope.cpp
  LIBS mivo_optionanalysis_forms mivo_optionanalysis mivo_options mivo_database mivo_portfolio Qt6::Test)
# The back-test copy's hand-over under AddressSanitizer, with the frame's
# own check that no leg keeps an option of the freed copy.
mivo_test(test_optionanalysis_tradeframe_asan QT SANITIZE address
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp TradeFrameTest.cpp StyleScope.cpp
  SANITIZED_SOURCES ${PROJECT_SOURCE_DIR}/optionanalysis/forms/TradeFrame.cpp
    ${PROJECT_SOURCE_DIR}/optionanalysis/AnalysisStrategies.cpp
  LIBS mivo_optionanalysis_forms mivo_optionanalysis mivo_options mivo_database mivo_portfolio Qt6::Test)
target_compile_options(test_optionanalysis_tradeframe_asan PRIVATE -UNDEBUG)
