# The portfolio window's option legs priced through the options model; the
# program installs it into the window at start-up.
list(APPEND MIVO_SOURCES PortfolioOptionLinks.cpp)
list(APPEND MIVO_DEPS mivo_options)
