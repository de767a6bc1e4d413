# Wave points, counted waves with their band values, and the snapshots.
list(APPEND MIVO_SOURCES ElliottWaveRecords.cpp ElliottWave.cpp)
list(APPEND MIVO_DEPS mivo_hilites)
