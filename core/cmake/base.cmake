list(APPEND MIVO_SOURCES
  DateTime.cpp
  Extended.cpp
  Dialogs.cpp
  Formatting.cpp
  MainThreadDispatcher.cpp
  TextCodec.cpp)
list(APPEND MIVO_DEPS Threads::Threads)
