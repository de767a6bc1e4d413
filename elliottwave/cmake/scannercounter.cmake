# The Elliott-wave criterion's counter over the highlighter.
list(APPEND MIVO_SOURCES ElliottWaveCounter.cpp)
list(APPEND MIVO_DEPS mivo_scanner)
