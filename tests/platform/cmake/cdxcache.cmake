# The compound index's node cache held to a small budget.
mivo_test(test_platform_cdx_cache
  SOURCES dbase/CdxCacheTest.cpp
  LIBS mivo_platform)
