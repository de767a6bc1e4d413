# The FX calculator dialog with its five calculators, and the FX pairs board.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../FXCustomCalculator.cpp ${CMAKE_CURRENT_LIST_DIR}/../FXCalculator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../FXPairsForm.cpp)
list(APPEND MIVO_DEPS mivo_research mivo_portfolio_forms mivo_watchlists mivo_database mivo_shell_kit_forms mivo_settings
  mivo_platform Qt6::Widgets)
