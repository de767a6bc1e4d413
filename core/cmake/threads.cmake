# Interface lists, string hash index, MD5.
list(APPEND MIVO_SOURCES
  InIndex.cpp
  InList.cpp
  MD5.cpp)
list(APPEND MIVO_DEPS Threads::Threads)
