# The foreign-exchange calculators' arithmetic, cross-rate lookups and the pairs board's layout.
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../FXCalculator.cpp ${CMAKE_CURRENT_LIST_DIR}/../FXPairs.cpp)
list(APPEND MIVO_DEPS mivo_base mivo_core)
