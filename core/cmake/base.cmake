# The model sits above the base types and the platform stand-ins.
list(APPEND MIVO_DEPS mivo_base mivo_platform)
