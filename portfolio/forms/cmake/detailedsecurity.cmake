# "Detailed Symbol Information", "Detailed Futures Information" and the
# classification picker it opens.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES DetailedSecurityForm.cpp ClassificationForms.cpp)
list(APPEND MIVO_DEPS mivo_options mivo_chartwindows_forms mivo_shell_kit_forms mivo_database Qt6::Widgets)
