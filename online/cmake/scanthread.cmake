# The scan service's worker, which reads its reply into scan results.
list(APPEND MIVO_SOURCES ScanThread.cpp)
list(APPEND MIVO_DEPS mivo_scanner)
