# The manual volatility dialog.
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../ManualVolatilityForm.cpp)
