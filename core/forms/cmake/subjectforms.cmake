# The window bases of the observer protocol: subject forms and child windows.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES SubjectForms.cpp ActiveChildFocus.cpp)
list(APPEND MIVO_DEPS mivo_core Qt6::Widgets)
list(APPEND MIVO_PUBLIC mivo_core)
