# "Vireldo List Exchange": remote lists traded with the own quote lists and scan results.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../VireldoListExchangeForm.cpp)
list(APPEND MIVO_DEPS mivo_watchlists mivo_online mivo_shell_kit_forms mivo_database Qt6::Widgets)
list(APPEND MIVO_DEPS mivo_shell mivo_shell_kit)
list(APPEND MIVO_PUBLIC mivo_online_forms)
