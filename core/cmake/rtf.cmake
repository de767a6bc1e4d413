# The rich-text reader and writer of the notes kept in scan and system files.
list(APPEND MIVO_SOURCES RtfDocument.cpp)
