# The distribution windows opened from the main frame's Tools menu, over the
# real "MIVO Int" databases.
mivo_test(test_online_distribution_forms QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp DistributionFormTest.cpp DistributionSpecification.cpp
  LIBS mivo_shell_forms mivo_shell mivo_online_forms mivo_online mivo_database Qt6::Widgets
  TIMEOUT 120)
add_dependencies(test_online_distribution_forms Gravelle)

# The on-demand symbol downloader over a router that records its requests.
mivo_test(test_online_symbol_downloader QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp SymbolDownloaderTest.cpp
  LIBS mivo_online_forms mivo_online mivo_shell Qt6::Widgets
  TIMEOUT 60)
