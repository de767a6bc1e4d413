# The brokers dialog with its rate tables, and the currency and cross-rate
# dialogs (the cross rates download from the data-update service).
list(APPEND MIVO_SOURCES BrokerForms.cpp CurrencyForms.cpp)
list(APPEND MIVO_DEPS mivo_online mivo_shell_kit_forms)
# Their header keeps the rows of the remote-action log they asked for.
list(APPEND MIVO_PUBLIC mivo_online)
