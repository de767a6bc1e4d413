# The order-status images every account shows in its order grids.
list(APPEND MIVO_SOURCES resources/broking.qrc)
list(APPEND MIVO_DEPS Qt6::Gui)
set(MIVO_QT ON)
