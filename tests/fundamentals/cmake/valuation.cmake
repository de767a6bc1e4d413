# The valuation calculators and their year rows.
mivo_test(test_fundamentals_valuation
  SOURCES ValueCalculatorsTest.cpp
  LIBS mivo_fundamentals)
# What the value calculator loads from a fixture fundamentals database.
mivo_test(test_fundamentals_valuation_data
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp ValueCalculatorDataTest.cpp FundFixture.h
  LIBS mivo_fundamentals SQLite::SQLite3)
# The symbol and year dialogs, with the price-data command of the main frame.
mivo_test(test_fundamentals_symbol_dialogs QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp SelectEditSecurityTest.cpp
  LIBS mivo_fundamentals_forms mivo_shell_forms mivo_shell mivo_database)
add_dependencies(test_fundamentals_symbol_dialogs Gravelle)
mivo_test(test_fundamentals_value_window QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp ValueCalculatorFormTest.cpp FundFixture.h
  LIBS mivo_fundamentals_forms mivo_shell_forms mivo_shell mivo_database SQLite::SQLite3)
add_dependencies(test_fundamentals_value_window Gravelle)
# "Market Scan Results" over a scan result file.
mivo_test(test_fundamentals_scan_select QT
  SOURCES QtPrivateConfigMain.cpp FundamentalMultiSymbolSelectTest.cpp
  LIBS mivo_fundamentals_forms mivo_scanner)
