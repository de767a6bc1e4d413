# The "Elliott Wave" highlighter: the count driver, the per-bar records, the
# chart drawing with the projection, and the label pictures.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES ElliottWaveHiLite.cpp ElliottWaveCount.cpp ElliottWaveDrawing.cpp ProjectionDrawing.cpp ElliottWaveHilite_NoMP.cpp
  ElliottWavePictures.qrc)
list(APPEND MIVO_DEPS mivo_hilites mivo_chart mivo_platform_qt Qt6::Gui)
# Draws the label pictures kept in pictures/ (run by hand after a change of look).
add_executable(make_label_pictures tools/MakeLabelPictures.cpp)
target_link_libraries(make_label_pictures PRIVATE Qt6::Gui)
