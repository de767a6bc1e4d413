# The upgrade routines on fixture documents, and libRostrel.so's exports.
mivo_test(test_upgrade_rostrel
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp RostrelTest.cpp RostrelDocumentsTest.cpp
  LIBS mivo_rostrel mivo_settings)
add_dependencies(test_upgrade_rostrel Rostrel)
target_compile_definitions(test_upgrade_rostrel PRIVATE ROSTREL_LIBRARY="$<TARGET_FILE:Rostrel>")
