# The option filters dialog's loading, storing, value texts and name checks.
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../OptionFilterEditing.cpp)
list(APPEND MIVO_DEPS mivo_options)
