# The web-service workers against the loopback HTTP server, and their reply
# readers on fixture replies.
if(NOT TARGET CURL::libcurl)
  find_package(CURL REQUIRED)
endif()
if(NOT TARGET OpenSSL::SSL)
  find_package(OpenSSL 3 REQUIRED COMPONENTS SSL Crypto)
endif()
set(_mivo_online_test_sources
  ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/HttpTestServer.cpp
  MivoThreadTest.cpp ReadersTest.cpp OnlineFixture.h)
mivo_test(test_online_webservices
  SOURCES ${_mivo_online_test_sources}
  LIBS mivo_online OpenSSL::SSL OpenSSL::Crypto ZLIB::ZLIB
  TIMEOUT 300)

# The same under ThreadSanitizer and AddressSanitizer: the workers, the HTTP
# client, the scanner, the reply helpers and the dispatcher are built
# instrumented into the tests; their definitions take the place of the
# libraries' copies.
set(_mivo_online_sanitized
  ${PROJECT_SOURCE_DIR}/online/MivoThread.cpp
  ${PROJECT_SOURCE_DIR}/online/SymbolSearchThread.cpp
  ${PROJECT_SOURCE_DIR}/online/ReferenceDataThreads.cpp
  ${PROJECT_SOURCE_DIR}/online/StartPageItemsThread.cpp
  ${PROJECT_SOURCE_DIR}/platform/Http.cpp
  ${PROJECT_SOURCE_DIR}/platform/xml/XmlParser.cpp
  ${PROJECT_SOURCE_DIR}/core/ComUtils.cpp
  ${PROJECT_SOURCE_DIR}/base/MainThreadDispatcher.cpp)
foreach(_kind thread address)
  mivo_test(test_online_webservices_${_kind}
    SOURCES ${_mivo_online_test_sources}
    LIBS mivo_online CURL::libcurl OpenSSL::SSL OpenSSL::Crypto ZLIB::ZLIB
    SANITIZE ${_kind}
    SANITIZED_SOURCES ${_mivo_online_sanitized}
    TIMEOUT 600)
endforeach()

# Data-provider test plug-ins, one source with different exports, in a folder of their own.
set(MIVO_TEST_DATAPROVIDER_DIR "${CMAKE_BINARY_DIR}/tests/plugins/dataprovider")
function(mivo_test_dataprovider_plugin file agent)
  set(target test_dataprovider_${file})
  add_library(${target} MODULE ${CMAKE_CURRENT_SOURCE_DIR}/TestDataProviderPlugin.cpp)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE mivo_core)
  target_compile_definitions(${target} PRIVATE PLUGIN_ID="${file}" PLUGIN_AGENT_NAME="${agent}" ${ARGN})
  set_target_properties(${target} PROPERTIES PREFIX "lib" OUTPUT_NAME ${file}
    LIBRARY_OUTPUT_DIRECTORY "${MIVO_TEST_DATAPROVIDER_DIR}")
  set_property(GLOBAL APPEND PROPERTY MIVO_TEST_DATAPROVIDER_PLUGINS ${target})
endfunction()
mivo_test_dataprovider_plugin(A_Mivo MIVO PLUGIN_FULL)
mivo_test_dataprovider_plugin(B_MarkerOnly none)
mivo_test_dataprovider_plugin(C_NoMarker Hidden PLUGIN_FULL PLUGIN_NO_MARKER)
mivo_test_dataprovider_plugin(D_Twin1 TWIN PLUGIN_FULL)
mivo_test_dataprovider_plugin(E_Twin2 TWIN PLUGIN_FULL)
mivo_test_dataprovider_plugin(F_InitThrows Never PLUGIN_FULL PLUGIN_INITIALIZE_THROWS)
mivo_test_dataprovider_plugin(G_AgentThrows Broken PLUGIN_FULL PLUGIN_AGENT_THROWS)
get_property(_mivo_dataprovider_plugins GLOBAL PROPERTY MIVO_TEST_DATAPROVIDER_PLUGINS)

mivo_test(test_online_remotedata SOURCES RemoteDataUnitTest.cpp LIBS mivo_online)
target_compile_definitions(test_online_remotedata PRIVATE
  MIVO_TEST_DATAPROVIDER_DIR="${MIVO_TEST_DATAPROVIDER_DIR}")
add_dependencies(test_online_remotedata ${_mivo_dataprovider_plugins})

# The providers in the settings window of a main frame whose router loaded the test plug-ins.
mivo_test(test_online_provider_settings QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp ProviderSettingsWindowTest.cpp
  LIBS mivo_shell_forms mivo_setup_forms mivo_online Qt6::Widgets)
target_compile_definitions(test_online_provider_settings PRIVATE
  MIVO_TEST_DATAPROVIDER_DIR="${MIVO_TEST_DATAPROVIDER_DIR}")
add_dependencies(test_online_provider_settings ${_mivo_dataprovider_plugins} Gravelle)

# MivoDesk itself with the test provider beside it.
mivo_test(test_online_provider_program TIMEOUT 300
  SOURCES ProviderProgramTest.cpp
  LIBS mivo_platform)
target_compile_definitions(test_online_provider_program PRIVATE MIVO_PROGRAM_FILE="$<TARGET_FILE:MivoDesk>"
  MIVO_TEST_DATAPROVIDER_DIR="${MIVO_TEST_DATAPROVIDER_DIR}")
add_dependencies(test_online_provider_program mivo_test_program MivoDesk ${_mivo_dataprovider_plugins})

# The router against the program's real symbols and price databases.
mivo_test(test_online_router_databases QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp RouterDatabasesTest.cpp
  LIBS mivo_shell_forms mivo_shell mivo_online mivo_database)
target_compile_definitions(test_online_router_databases PRIVATE
  MIVO_TEST_DATAPROVIDER_DIR="${MIVO_TEST_DATAPROVIDER_DIR}")
add_dependencies(test_online_router_databases Gravelle ${_mivo_dataprovider_plugins})

# The option-scan worker against the loopback scan service.
mivo_test(test_online_optionscan
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp
          ${PROJECT_SOURCE_DIR}/tests/support/HttpTestServer.cpp OptionScanThreadTest.cpp OnlineFixture.h
  LIBS mivo_online OpenSSL::SSL OpenSSL::Crypto ZLIB::ZLIB)
# The same under ThreadSanitizer: the lists filled on the worker and handed over on the main thread.
mivo_test(test_online_optionscan_thread
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp
          ${PROJECT_SOURCE_DIR}/tests/support/HttpTestServer.cpp OptionScanThreadTest.cpp OnlineFixture.h
  LIBS mivo_online CURL::libcurl OpenSSL::SSL OpenSSL::Crypto ZLIB::ZLIB
  SANITIZE thread
  SANITIZED_SOURCES ${_mivo_online_sanitized} ${PROJECT_SOURCE_DIR}/online/OptionScanThread.cpp
  TIMEOUT 600)
