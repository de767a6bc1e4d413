# Queue and worker, interface lists, string hash index, MD5, text input filters.
list(APPEND MIVO_SOURCES
  Atoms.cpp
  Elements.cpp
  InIndex.cpp
  InList.cpp
  InputFilters.cpp
  MD5.cpp
  SleeplessWorker.cpp
  ThreadSafeDS.cpp)
list(APPEND MIVO_DEPS Threads::Threads)
