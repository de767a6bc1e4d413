# The account settings and trading-password dialogs that every plug-in's
# broker shows through its base EditAccountSettings.
list(APPEND MIVO_SOURCES forms/AccountSettingsDialogs.cpp forms/AccountSettingsDialogs.h forms/FormParts.h)
list(APPEND MIVO_DEPS Qt6::Widgets)
set(MIVO_QT ON)
