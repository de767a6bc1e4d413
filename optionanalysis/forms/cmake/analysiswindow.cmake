# The "Option Analysis" window around the trade frame, and what it asks of the frame.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES OptionAnalysisWindow.cpp AnalysisFrameLink.cpp)
list(APPEND MIVO_DEPS mivo_optionanalysis mivo_options mivo_portfolio mivo_portfolio_forms mivo_optionquotes
  mivo_optionquotes_forms mivo_chartwindows_forms mivo_shell_kit_forms mivo_settings Qt6::Widgets)
list(APPEND MIVO_DEPS mivo_shell)
list(APPEND MIVO_PUBLIC mivo_optionanalysis mivo_portfolio_forms)
