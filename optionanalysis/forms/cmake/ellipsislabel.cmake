# The one-line label that shortens its caption with "..." to its width.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES ElipsisLabel.cpp)
list(APPEND MIVO_DEPS mivo_platform_qt Qt6::Widgets)
