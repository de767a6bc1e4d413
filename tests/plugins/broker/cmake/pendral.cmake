# Pendral loaded from the program folder, through the real Tolvane, against
# the loopback SOAP broker of the shim's tests.
get_property(_tolvane_libs GLOBAL PROPERTY MIVO_TOLVANE_LIBS)
add_library(PartialTolvane MODULE ${CMAKE_CURRENT_LIST_DIR}/../PartialTolvane.cpp)
target_include_directories(PartialTolvane PRIVATE ${PROJECT_SOURCE_DIR})
set_target_properties(PartialTolvane PROPERTIES PREFIX "lib" OUTPUT_NAME "Tolvane"
  LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests/partial-tolvane")

set(_pendral_sources
  ${PROJECT_SOURCE_DIR}/tests/support/QtTestMain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../TolvaneSymbol.cpp
  ${PROJECT_SOURCE_DIR}/tests/plugins/shim/OXSoapTestServer.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/HttpTestServer.cpp)
foreach(_test broker account)
  if(_test STREQUAL "broker")
    set(_file PendralBrokerTest.cpp)
  else()
    set(_file PendralAccountTest.cpp)
  endif()
  mivo_test(test_pendral_${_test}
    SOURCES ${_file} PendralFixture.h ${_pendral_sources}
    LIBS mivo_broking_forms mivo_broking mivo_shell_forms mivo_settings ${_tolvane_libs} Qt6::Widgets ${CMAKE_DL_LIBS}
    QT
    TIMEOUT 180)
  target_compile_definitions(test_pendral_${_test} PRIVATE
    MIVO_PROGRAM_DIR="${MIVO_PROGRAM_DIR}"
    MIVO_TOLVANE_LIBRARY="$<TARGET_FILE:Tolvane>"
    MIVO_PARTIAL_TOLVANE="$<TARGET_FILE:PartialTolvane>")
  add_dependencies(test_pendral_${_test} Pendral Tolvane PartialTolvane)
endforeach()
