# A Pendral account in the order entry form, opened from the main frame's Buy,
# and in the broker account view; the service address on the Brokers page.
get_property(_tolvane_libs GLOBAL PROPERTY MIVO_TOLVANE_LIBS)
find_package(Qt6 REQUIRED COMPONENTS Test)
mivo_test(test_pendral_orderentry
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/CommandsTestMain.cpp PendralOrderEntryTest.cpp PendralFixture.h
    ${CMAKE_CURRENT_LIST_DIR}/../TolvaneSymbol.cpp
    ${PROJECT_SOURCE_DIR}/tests/plugins/shim/OXSoapTestServer.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/HttpTestServer.cpp
  LIBS mivo_portfolio_forms mivo_broking_forms mivo_broking mivo_shell_forms mivo_settings ${_tolvane_libs} Qt6::Widgets Qt6::Test ${CMAKE_DL_LIBS}
  QT
  TIMEOUT 180)
target_compile_definitions(test_pendral_orderentry PRIVATE
  MIVO_PROGRAM_DIR="${MIVO_PROGRAM_DIR}"
  MIVO_TOLVANE_LIBRARY="$<TARGET_FILE:Tolvane>")
add_dependencies(test_pendral_orderentry Pendral Tolvane Gravelle mivo_shell_browser)
