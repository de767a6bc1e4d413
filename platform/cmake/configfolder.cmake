# The user's config folder, the program folder and crash-safe file replacement.
list(APPEND MIVO_SOURCES Folders.cpp AtomicFile.cpp)
