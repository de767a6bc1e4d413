# Tolvane against the loopback broker: the built library loaded by name, and
# its sources under AddressSanitizer for damaged replies.
get_property(_tolvane_sources GLOBAL PROPERTY MIVO_TOLVANE_SOURCES)
get_property(_tolvane_libs GLOBAL PROPERTY MIVO_TOLVANE_LIBS)
set(_soap_server
  ${CMAKE_CURRENT_LIST_DIR}/../OXSoapTestServer.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/HttpTestServer.cpp)

mivo_test(test_shim_tolvane
  SOURCES TolvaneExportsTest.cpp ${_soap_server}
  LIBS ${_tolvane_libs} ${CMAKE_DL_LIBS}
  TIMEOUT 120)
target_compile_definitions(test_shim_tolvane PRIVATE MIVO_TOLVANE_LIBRARY="$<TARGET_FILE:Tolvane>")
add_dependencies(test_shim_tolvane Tolvane)

mivo_test(test_shim_tolvane_damage
  SOURCES TolvaneDamageTest.cpp ${_soap_server}
  LIBS ${_tolvane_libs}
  SANITIZE address
  SANITIZED_SOURCES ${_tolvane_sources}
  TIMEOUT 300)
