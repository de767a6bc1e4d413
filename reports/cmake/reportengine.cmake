# The banded report engine, the report base and registry, and the portfolio reports.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES ReportEngine.cpp ReportForms.cpp PortfolioReports.cpp)
list(APPEND MIVO_DEPS mivo_core mivo_platform_qt mivo_portfolio mivo_database Qt6::Gui Qt6::PrintSupport)
