# The Buy/Sell transaction dialog, answered through the portfolio dialog provider.
list(APPEND MIVO_SOURCES EditTransactionForm.cpp)
# Option legs load their contract from the options model.
list(APPEND MIVO_DEPS mivo_options mivo_portfolio_store mivo_chartwindows_forms)
