# Removal from inside notifications, with AddressSanitizer over the chart
# engine, the tool base and the highlighter base.
mivo_test(test_chart_ownership_asan
  SOURCES OwnershipTest.cpp
  SANITIZE address
  SANITIZED_SOURCES
    ${PROJECT_SOURCE_DIR}/chart/ChartAxes.cpp
    ${PROJECT_SOURCE_DIR}/chart/ChartCanvas.cpp
    ${PROJECT_SOURCE_DIR}/chart/ChartDefaultSettings.cpp
    ${PROJECT_SOURCE_DIR}/chart/ChartInteraction.cpp
    ${PROJECT_SOURCE_DIR}/chart/SignificantEventClasses.cpp
    ${PROJECT_SOURCE_DIR}/chart/ChartPaint.cpp
    ${PROJECT_SOURCE_DIR}/chart/ChartRegistries.cpp
    ${PROJECT_SOURCE_DIR}/chart/ChartTypes.cpp
    ${PROJECT_SOURCE_DIR}/chart/ChartWindow.cpp
    ${PROJECT_SOURCE_DIR}/chart/Crosshair.cpp
    ${PROJECT_SOURCE_DIR}/chart/DrawingTool.cpp
    ${PROJECT_SOURCE_DIR}/chart/MIVOCharter.cpp
    ${PROJECT_SOURCE_DIR}/chart/MIVOCharterBarSeries.cpp
    ${PROJECT_SOURCE_DIR}/chart/MIVOCharterCandleSeries.cpp
    ${PROJECT_SOURCE_DIR}/chart/MIVOCharterLineSeries.cpp
    ${PROJECT_SOURCE_DIR}/chart/MIVOCharterMainSeries.cpp
    ${PROJECT_SOURCE_DIR}/chart/Series.cpp
    ${PROJECT_SOURCE_DIR}/chart/TextItem.cpp
    ${PROJECT_SOURCE_DIR}/chart/VKTSecuritySeriesData.cpp
    ${PROJECT_SOURCE_DIR}/drawingtools/MIVODrawingTool.cpp
    ${PROJECT_SOURCE_DIR}/hilites/MIVOCharterHiLites.cpp
  LIBS mivo_core)
