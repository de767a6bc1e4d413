# Canvas, colours and fonts, dialogs, resources, window helpers and the printer object.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES
  Canvas.cpp DrawingUtils.cpp ExtPrinterDialogs.cpp ExtPrinters.cpp FileDialogs.cpp QtDialogs.cpp
  QtClock.cpp Resources.cpp SystemColors.cpp WindowUtils.cpp ItemViewLooks.cpp)
list(APPEND MIVO_DEPS mivo_base mivo_platform Qt6::Widgets Qt6::PrintSupport)
list(APPEND MIVO_PUBLIC mivo_platform)
