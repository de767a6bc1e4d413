# The downloaded-file processors and the ASCII export.
list(APPEND MIVO_SOURCES
  distribution/FileProcessors.cpp
  distribution/DataFileProcessors.cpp
  distribution/MetaFileProcessor.cpp
  distribution/AsciiExporter.cpp)
list(APPEND MIVO_DEPS mivo_core mivo_platform mivo_settings mivo_database)
list(APPEND MIVO_SOURCES distribution/DistributionController.cpp)
