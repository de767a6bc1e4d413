# The "Chart Pages" listing of one security's saved chart pages.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES ChartPageListingForm.cpp)
list(APPEND MIVO_DEPS mivo_core mivo_database Qt6::Widgets)
