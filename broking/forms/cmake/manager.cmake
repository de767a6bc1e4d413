# The broker integration manager, the host's trading services and the broker
# list, overview and account list windows.
list(APPEND MIVO_SOURCES
  BrokerIntegrationManager.cpp BrokerIntegrationManager.h
  BrokerListForms.cpp BrokerListForms.h
  BrokerIntegrationInstall.cpp)
list(APPEND MIVO_DEPS mivo_broking mivo_settings mivo_shell_kit_forms Qt6::Widgets)
list(APPEND MIVO_PUBLIC mivo_settings)
set(MIVO_QT ON)
