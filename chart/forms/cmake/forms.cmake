# Chart canvas, screen buffer and the chart widget.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES ChartCanvasQt.cpp ChartControl.cpp)
# Printing, previews and pictures (GIF through giflib).
list(APPEND MIVO_SOURCES ChartPrintQt.cpp WMFPrinter.cpp PrintPreview.cpp PrintingStatus.cpp
  PrintWallChartWizard.cpp)
find_path(MIVO_GIF_INCLUDE gif_lib.h REQUIRED)
find_library(MIVO_GIF_LIBRARY gif REQUIRED)
list(APPEND MIVO_DEPS ${MIVO_GIF_LIBRARY} mivo_drawingtools)
list(APPEND MIVO_DEPS mivo_chart mivo_platform_qt Qt6::Widgets)
list(APPEND MIVO_PUBLIC mivo_chart mivo_platform_qt)
