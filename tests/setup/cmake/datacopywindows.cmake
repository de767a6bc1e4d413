# A data CD copy with "Price Data" and a chart of the copied security open,
# under AddressSanitizer over the windows that hold the security.
find_package(Qt6 REQUIRED COMPONENTS Test)
mivo_test(test_setup_datacopy_windows_asan QT SANITIZE address TIMEOUT 300
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp DataCopyOpenWindowsTest.cpp
          ${PROJECT_SOURCE_DIR}/tests/support/TraditionalZip.h
  SANITIZED_SOURCES ${PROJECT_SOURCE_DIR}/setup/forms/EditSecurityForm.cpp ${PROJECT_SOURCE_DIR}/setup/PriceDataEdit.cpp
          ${PROJECT_SOURCE_DIR}/setup/DataCopy.cpp ${PROJECT_SOURCE_DIR}/chartwindows/forms/FrameMivoChartUnit.cpp
          ${PROJECT_SOURCE_DIR}/core/ObserverSubjectInterfaces.cpp
  LIBS mivo_setup_datawizards mivo_setup_forms mivo_fundamentals_forms mivo_chartwindows_forms mivo_shell_forms
       mivo_shell mivo_database Qt6::Test Qt6::Widgets)
add_dependencies(test_setup_datacopy_windows_asan Gravelle)
