# The settings object: keys and defaults, logins through the secrets store, export and import of sections.
list(APPEND MIVO_SOURCES MIVOKelvarnSettings.cpp)
list(APPEND MIVO_DEPS mivo_core)
