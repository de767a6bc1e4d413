# The usage controller: per-day counts of the commands, reported to the usage service.
list(APPEND MIVO_SOURCES FeatureUsageController.cpp)
list(APPEND MIVO_DEPS mivo_core mivo_platform mivo_settings)
