# The community rating dialog and the rating flow.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../TrelkRateStockForm.cpp)
list(APPEND MIVO_DEPS mivo_online mivo_watchlists mivo_settings mivo_database Qt6::Widgets)
