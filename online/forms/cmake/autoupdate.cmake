# The "Auto Update" window (FTP fetch into "Upgrades/", signature check).
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../AutoUpdateForm.cpp)
list(APPEND MIVO_DEPS mivo_online mivo_settings mivo_platform Qt6::Widgets)
