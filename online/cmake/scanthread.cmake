# The scan service's worker, which reads its reply into scan results.
list(APPEND MIVO_SOURCES ScanThread.cpp)
list(APPEND MIVO_DEPS mivo_scanner)
# The option scanner's worker, which reads its reply into options or strategy results.
list(APPEND MIVO_SOURCES OptionScanThread.cpp)
list(APPEND MIVO_DEPS mivo_options)
