# Usage recording, the broker-integration link and the small interfaces of the subsystems built on the shell.
list(APPEND MIVO_SOURCES NeighbourServices.cpp FeatureUsage.cpp BrokingIntegrationLink.cpp)
list(APPEND MIVO_DEPS mivo_core mivo_platform)
