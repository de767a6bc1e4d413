mivo_test(test_core_threads
  SOURCES MD5Test.cpp InListTest.cpp InIndexTest.cpp ThreadSafeDSTest.cpp ConcurrencyTest.cpp InputFiltersTest.cpp
    SleeplessWorkerTest.cpp
  LIBS mivo_core)

# The concurrent cases again, built with ThreadSanitizer over the code they use.
set(_mivo_threads_tsan_sources
  ${PROJECT_SOURCE_DIR}/core/Atoms.cpp
  ${PROJECT_SOURCE_DIR}/core/Elements.cpp
  ${PROJECT_SOURCE_DIR}/core/ThreadSafeDS.cpp
  ${PROJECT_SOURCE_DIR}/core/SleeplessWorker.cpp
  ${PROJECT_SOURCE_DIR}/core/InList.cpp
  ${PROJECT_SOURCE_DIR}/core/InIndex.cpp
  ${PROJECT_SOURCE_DIR}/core/MD5.cpp)
mivo_test(test_core_threads_tsan
  SOURCES ConcurrencyTest.cpp ThreadSafeDSTest.cpp SleeplessWorkerTest.cpp
  SANITIZE thread
  SANITIZED_SOURCES ${_mivo_threads_tsan_sources}
  TIMEOUT 120)
