# The portfolio detail window with its five pages, a child window of the main frame.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES PortfolioDetailForm.cpp PortfolioDialogs.cpp FrameTransactions.cpp PortfolioListForm.cpp AllocationPie.cpp
  ConsolidatedPortfolioAccount.cpp AccountListForm.cpp BrokerAccountForm.cpp)
list(APPEND MIVO_DEPS mivo_portfolio mivo_shell_kit_forms mivo_shell mivo_database mivo_watchlists mivo_chart_forms
  Qt6::Widgets)
