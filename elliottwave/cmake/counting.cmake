# The count inputs, the impulse rules and score, and the wave measures.
list(APPEND MIVO_SOURCES ElliottWaveInputs.cpp ElliottWaveRules.cpp WaveMeasures.cpp)
list(APPEND MIVO_DEPS mivo_hilites mivo_indicators)
list(APPEND MIVO_PUBLIC mivo_scanner)
