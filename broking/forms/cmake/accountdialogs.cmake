# The account settings and trading-password dialogs that every plug-in's
# broker shows through its base EditAccountSettings.
list(APPEND MIVO_SOURCES AccountSettingsDialogs.cpp AccountSettingsDialogs.h FormParts.h)
list(APPEND MIVO_DEPS mivo_broking Qt6::Widgets)
list(APPEND MIVO_DEPS mivo_platform_qt mivo_shell_kit)
list(APPEND MIVO_PUBLIC mivo_broking)
set(MIVO_QT ON)
