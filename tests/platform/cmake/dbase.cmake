# The dBASE table engine: behaviour, interoperability with shapelib's tools,
# and damaged files under AddressSanitizer.
mivo_test(test_platform_dbase
  SOURCES dbase/DbfExprTest.cpp dbase/DbfTableTest.cpp
  LIBS mivo_platform)
