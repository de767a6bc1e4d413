# Warrants of five kinds on their underlyings, the registry that keeps them
# current, the table the warrant window shows and the binding of the
# complex-warrant pricing library.
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../Warrants.cpp ${CMAKE_CURRENT_LIST_DIR}/../WarrantCalculators.cpp)
list(APPEND MIVO_DEPS mivo_settings)
