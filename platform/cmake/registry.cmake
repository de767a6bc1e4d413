# HKEY_CURRENT_USER as a hive file under the config folder, with .reg export and import.
list(APPEND MIVO_SOURCES Registry.cpp)
