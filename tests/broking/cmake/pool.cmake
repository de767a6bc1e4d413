mivo_test(test_broking_pool
  SOURCES ThreadPoolTest.cpp
  LIBS mivo_broking)

# The pool again under ThreadSanitizer, over the code it runs.
set(_mivo_broking_tsan_sources
  ${PROJECT_SOURCE_DIR}/broking/BrokingTypes.cpp
  ${PROJECT_SOURCE_DIR}/broking/BrokerBase.cpp
  ${PROJECT_SOURCE_DIR}/broking/BrokerObjects.cpp
  ${PROJECT_SOURCE_DIR}/broking/BrokerClasses.cpp
  ${PROJECT_SOURCE_DIR}/broking/ThreadPool.cpp
  ${PROJECT_SOURCE_DIR}/broking/BrokerSessions.cpp
  ${PROJECT_SOURCE_DIR}/broking/BrokerDataSources.cpp
  ${PROJECT_SOURCE_DIR}/core/Atoms.cpp
  ${PROJECT_SOURCE_DIR}/core/Elements.cpp
  ${PROJECT_SOURCE_DIR}/core/ThreadSafeDS.cpp
  ${PROJECT_SOURCE_DIR}/base/MainThreadDispatcher.cpp)
mivo_test(test_broking_pool_tsan
  SOURCES ThreadPoolTest.cpp
  LIBS mivo_core mivo_platform mivo_base Qt6::Widgets
  QT
  SANITIZE thread
  SANITIZED_SOURCES ${_mivo_broking_tsan_sources}
  TIMEOUT 120)

# The status thread over brokers reloaded meanwhile, plain and under ThreadSanitizer.
mivo_test(test_broking_sessions
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/QtTestMain.cpp SessionsTest.cpp
  LIBS mivo_broking Qt6::Widgets
  QT)
mivo_test(test_broking_sessions_tsan
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/QtTestMain.cpp SessionsTest.cpp
  LIBS mivo_core mivo_platform mivo_base Qt6::Widgets
  QT
  SANITIZE thread
  SANITIZED_SOURCES ${_mivo_broking_tsan_sources}
  TIMEOUT 120)
