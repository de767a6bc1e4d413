# The trade frame: one underlying with up to six strategy pages.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES TradeFrame.cpp TradeFrameCharts.cpp TradeFrameGrids.cpp TradeChart.cpp)
list(APPEND MIVO_DEPS mivo_optionanalysis mivo_options mivo_portfolio mivo_shell_kit_forms mivo_settings Qt6::Widgets)
