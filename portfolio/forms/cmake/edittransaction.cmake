# The Buy/Sell transaction dialog, answered through the portfolio dialog provider.
list(APPEND MIVO_SOURCES EditTransactionForm.cpp)
