# "Adjust Transactions": one security's legs of a trade detail stepped by keys.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES AdjustTransForm.cpp)
list(APPEND MIVO_DEPS mivo_options mivo_portfolio mivo_shell_kit_forms mivo_database Qt6::Widgets)
list(APPEND MIVO_DEPS mivo_shell_kit)
list(APPEND MIVO_PUBLIC mivo_portfolio mivo_shell_kit mivo_shell_kit_forms mivo_watchlists)
