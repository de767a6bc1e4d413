# The dBASE table engine: behaviour, interoperability with shapelib's tools,
# and damaged files under AddressSanitizer.
mivo_test(test_platform_dbase
  SOURCES dbase/DbfExprTest.cpp dbase/DbfTableTest.cpp dbase/DbfInteropTest.cpp dbase/DbfSeekModelTest.cpp
  LIBS mivo_platform)
mivo_test(test_platform_dbase_damage
  SOURCES dbase/DbfDamageTest.cpp
  SANITIZE address
  SANITIZED_SOURCES
    ${PROJECT_SOURCE_DIR}/platform/dbase/CdxIndex.cpp
    ${PROJECT_SOURCE_DIR}/platform/dbase/DbfExpr.cpp
    ${PROJECT_SOURCE_DIR}/platform/dbase/DbfField.cpp
    ${PROJECT_SOURCE_DIR}/platform/dbase/DbfFile.cpp
    ${PROJECT_SOURCE_DIR}/platform/dbase/DbfIo.cpp
    ${PROJECT_SOURCE_DIR}/platform/dbase/DbfTable.cpp
    ${PROJECT_SOURCE_DIR}/platform/dbase/FptFile.cpp
    ${PROJECT_SOURCE_DIR}/platform/FileLookup.cpp
    ${PROJECT_SOURCE_DIR}/base/DateTime.cpp
    ${PROJECT_SOURCE_DIR}/base/TextCodec.cpp
  TIMEOUT 600)
# The engine's behaviour tests again under UndefinedBehaviorSanitizer.
mivo_test(test_platform_dbase_ubsan
  SOURCES dbase/DbfTableTest.cpp dbase/DbfSeekModelTest.cpp
  SANITIZE undefined
  SANITIZED_SOURCES
    ${PROJECT_SOURCE_DIR}/platform/dbase/CdxIndex.cpp
    ${PROJECT_SOURCE_DIR}/platform/dbase/DbfExpr.cpp
    ${PROJECT_SOURCE_DIR}/platform/dbase/DbfField.cpp
    ${PROJECT_SOURCE_DIR}/platform/dbase/DbfFile.cpp
    ${PROJECT_SOURCE_DIR}/platform/dbase/DbfIo.cpp
    ${PROJECT_SOURCE_DIR}/platform/dbase/DbfTable.cpp
    ${PROJECT_SOURCE_DIR}/platform/dbase/FptFile.cpp
    ${PROJECT_SOURCE_DIR}/platform/FileLookup.cpp
    ${PROJECT_SOURCE_DIR}/base/DateTime.cpp
    ${PROJECT_SOURCE_DIR}/base/TextCodec.cpp
  TIMEOUT 600)
# Two real processes sharing one table, checked by outside readers.
add_executable(dbf_shared_writer dbase/DbfSharedWriter.cpp)
target_include_directories(dbf_shared_writer PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(dbf_shared_writer PRIVATE mivo_platform)
set_target_properties(dbf_shared_writer PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
mivo_test(test_platform_dbase_shared SOURCES dbase/DbfSharedTest.cpp LIBS mivo_platform TIMEOUT 300)
add_dependencies(test_platform_dbase_shared dbf_shared_writer)
