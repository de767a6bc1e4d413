# The system builder with its trade listing and performance summary, the
# system stop window, the entry and exit setup dialog and the information box.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../SystemEntryExitSetup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../SystemStopForm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../SystemBuilderForm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../BacktestPictures.qrc)
list(APPEND MIVO_DEPS mivo_backtest mivo_scanner_forms mivo_shell_kit_forms mivo_platform_qt Qt6::Widgets)
list(APPEND MIVO_DEPS mivo_chartwindows_forms mivo_shell)
list(APPEND MIVO_PUBLIC mivo_backtest mivo_scanner_forms)
