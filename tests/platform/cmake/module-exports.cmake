# A library's exports read from its file: the program's own plug-ins of each
# kind, and damaged copies of one (also under AddressSanitizer).
set(_mivo_module_files
  MIVO_DATAFORMAT_PLUGIN="$<TARGET_FILE:Gravelle>"
  MIVO_DATAPROVIDER_PLUGIN="$<TARGET_FILE:Orvalis>"
  MIVO_BROKER_PLUGIN="$<TARGET_FILE:Pendral>"
  MIVO_SHIM_LIBRARY="$<TARGET_FILE:Tolvane>")
mivo_test(test_platform_module_exports SOURCES ModuleExportsTest.cpp LIBS mivo_platform)
mivo_test(test_platform_module_exports_asan SOURCES ModuleExportsTest.cpp
  SANITIZE address SANITIZED_SOURCES ${PROJECT_SOURCE_DIR}/platform/ModuleExports.cpp)
foreach(_test test_platform_module_exports test_platform_module_exports_asan)
  target_compile_definitions(${_test} PRIVATE ${_mivo_module_files})
  add_dependencies(${_test} Gravelle Orvalis Pendral Tolvane)
endforeach()
