# The connection settings dialogs (connection, dial-up entry, proxies, server).
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../ConnectionSettingsForms.cpp)
list(APPEND MIVO_DEPS mivo_online mivo_platform Qt6::Widgets)
