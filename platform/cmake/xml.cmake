# The pull scanner for XML replies and descriptions.
list(APPEND MIVO_SOURCES xml/XmlParser.cpp)
