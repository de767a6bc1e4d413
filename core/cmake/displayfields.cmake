# Shared constants: the displayable fields with their formats and column ids,
# option-strategy enumerations and the transaction, order and position texts.
list(APPEND MIVO_SOURCES MivoConstants.cpp)
