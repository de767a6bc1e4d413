# The price-data editor's rows and the copy from the data CD, over the price
# databases and the settings.
mivo_library(setup_data
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/../PriceDataEdit.cpp ${CMAKE_CURRENT_LIST_DIR}/../DataCopy.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../HistoricalDataCopy.cpp
  DEPS mivo_online mivo_database Qt6::Core mivo_settings mivo_core mivo_platform mivo_base
  PUBLIC mivo_core)
