# Alert definitions, activated alerts, their two files and the alert run.
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../AlertUnit.cpp ${CMAKE_CURRENT_LIST_DIR}/../AlertProcessor.cpp)
list(APPEND MIVO_DEPS mivo_scanner mivo_settings mivo_platform mivo_core)
list(APPEND MIVO_PUBLIC mivo_platform_qt mivo_portfolio mivo_scanner)
