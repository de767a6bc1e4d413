# The symbol update of the data-on-demand service and its wizard.
list(APPEND MIVO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../../SymbolUpdate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../MaintainSymbolsWizardForm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../StartUpWizardForm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../EditExchangesForm.cpp)
list(APPEND MIVO_DEPS mivo_online mivo_online_forms mivo_shell mivo_watchlists mivo_watchlists_forms)
# The wizard's header keeps the rows of the remote-action log it asked for.
list(APPEND MIVO_PUBLIC mivo_online)
