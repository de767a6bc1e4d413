# The option crosstab's legs, cells and strategy rows, without widgets.
list(APPEND MIVO_SOURCES CrosstabLegs.cpp CrosstabRows.cpp)
list(APPEND MIVO_DEPS mivo_options mivo_portfolio mivo_database mivo_settings mivo_core mivo_base)
list(APPEND MIVO_PUBLIC mivo_optionquotes mivo_settings)
