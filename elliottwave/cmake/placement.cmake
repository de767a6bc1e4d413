# Point placement, the time and price projection, and the corrective-point
# and impulse searches.
list(APPEND MIVO_SOURCES CorrectivePoints.cpp ElliottWavePlacement.cpp TimePriceProjection.cpp)
list(APPEND MIVO_DEPS mivo_hilites mivo_chart)
