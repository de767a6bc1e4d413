# The fundamental detail window with its seven pages, and its openers.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../frmFundamentalDetailUnit.cpp)
list(APPEND MIVO_DEPS mivo_chartwindows_forms mivo_shell_kit_forms mivo_settings Qt6::Widgets)
# The events calendar window: every issuer's events of one day.
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../frmFundamentalStreetEventsUnit.cpp)
# The fundamentals start page over the pre-computed list catalogue.
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../frmFundamentalSummaryUnit.cpp)
list(APPEND MIVO_DEPS mivo_online)
# The company profile window with its rank and splits pages.
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../formSorvaneDetailUnit.cpp)
# The summary page with its volume leaders and trade setups.
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../frmSorvaneSummaryUnit.cpp)
list(APPEND MIVO_DEPS mivo_scanner_forms)
list(APPEND MIVO_PUBLIC mivo_shell_kit_forms)
