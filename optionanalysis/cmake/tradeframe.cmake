# The trade frame's rules: profit-line settings, strategy naming, notices.
list(APPEND MIVO_SOURCES TradeFrameRules.cpp)
list(APPEND MIVO_DEPS mivo_core mivo_platform mivo_base mivo_optionquotes)
# An analysis's strategies as documents: legs relinked, released, cloned and turned into new trades.
list(APPEND MIVO_SOURCES AnalysisStrategies.cpp)
list(APPEND MIVO_DEPS mivo_options mivo_portfolio)
