# The option filter selector of option windows and the option filters dialog.
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../OptionFiltersForm.cpp)
