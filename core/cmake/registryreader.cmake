# Registry reads with defaults and the program's text cipher.
list(APPEND MIVO_SOURCES
  ExtRegistry.cpp
  Encrypt.cpp)
