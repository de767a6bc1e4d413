# "Record as Paper Trade Wizard": a strategy's trade into a portfolio.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES ConvertStrategyWizardForm.cpp)
list(APPEND MIVO_DEPS mivo_portfolio Qt6::Widgets)
