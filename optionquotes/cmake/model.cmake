# The option model dialogs' list entries and their loading and storing rules.
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../OptionModelChoices.cpp)
list(APPEND MIVO_DEPS mivo_base mivo_core)
# The option scanner's filter table, value checks, list entries and its request document.
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../OptionScanRequest.cpp)
list(APPEND MIVO_DEPS mivo_options mivo_scanner)
