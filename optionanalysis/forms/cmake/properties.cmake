# "Configure View": the crosstab views of the main store and their rankers.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES CrosstabPropertiesForm.cpp)
list(APPEND MIVO_DEPS mivo_options mivo_database mivo_settings Qt6::Widgets)
