# The filer and the base code it calls, built again under AddressSanitizer.
set(filer_sanitized_sources
    ${PROJECT_SOURCE_DIR}/core/ObjectFilers.cpp
    ${PROJECT_SOURCE_DIR}/core/Streams.cpp
    ${PROJECT_SOURCE_DIR}/base/TextCodec.cpp
    ${PROJECT_SOURCE_DIR}/base/Extended.cpp
    ${PROJECT_SOURCE_DIR}/base/Dialogs.cpp
    ${PROJECT_SOURCE_DIR}/base/Formatting.cpp
    ${PROJECT_SOURCE_DIR}/base/DateTime.cpp)
mivo_test(test_core_symbollist
  SOURCES SymbolListUnitTest.cpp
  LIBS mivo_core)
mivo_test(test_core_objectfilers
  SOURCES ObjectFilersTest.cpp
  LIBS mivo_core)
# The loader against hostile input, with AddressSanitizer over the loader and
# the base code it calls.
mivo_test(test_core_objectfilers_fuzz
  SOURCES ObjectFilersFuzzTest.cpp
  SANITIZE address
  SANITIZED_SOURCES
    ${filer_sanitized_sources})
mivo_test(test_core_filerlists
  SOURCES ChartPageUnitTest.cpp BackupsUnitTest.cpp
  LIBS mivo_core PkgConfig::LIBZIP)
# Loaded trees changed, copied, cut and freed in any order (and on several
# threads), with AddressSanitizer over the filer.
mivo_test(test_core_objectfilers_memory
  SOURCES ObjectFilersMemoryTest.cpp
  SANITIZE address
  SANITIZED_SOURCES
    ${filer_sanitized_sources})
