# The trade frame's rules: profit-line settings, strategy naming, notices.
list(APPEND MIVO_SOURCES TradeFrameRules.cpp)
list(APPEND MIVO_DEPS mivo_core mivo_platform mivo_base mivo_optionquotes)
