# The Gravelle plug-in: its sources compiled into the tests, plus one test
# that loads the built library the way the program does.
get_property(_gravelle_sources GLOBAL PROPERTY MIVO_GRAVELLE_SOURCES)

mivo_test(test_dataformat_recordstream
  SOURCES RecordStreamTest.cpp ${_gravelle_sources}
  LIBS mivo_core)
mivo_test(test_dataformat_mivoint
  SOURCES MIVOIntTest.cpp ${_gravelle_sources}
  LIBS mivo_core)

# Kills, stale entries, a missing data file and a full disk.
mivo_test(test_dataformat_crash
  SOURCES CrashSafetyTest.cpp ${_gravelle_sources}
  LIBS mivo_core
  TIMEOUT 120)

# Damaged files under AddressSanitizer.
mivo_test(test_dataformat_damage
  SOURCES DamageTest.cpp
  LIBS mivo_core
  SANITIZE address
  SANITIZED_SOURCES ${_gravelle_sources}
  TIMEOUT 300)

# No plug-in sources here: the classes come only from the loaded library.
mivo_test(test_dataformat_gravelle_load
  SOURCES GravelleLoadTest.cpp
  LIBS mivo_core)
target_compile_definitions(test_dataformat_gravelle_load PRIVATE
  MIVO_GRAVELLE_LIBRARY="$<TARGET_FILE:Gravelle>")
add_dependencies(test_dataformat_gravelle_load Gravelle)

# MivoDesk itself with the plug-in in a fresh program folder.
mivo_test(test_dataformat_gravelle_program
  SOURCES GravelleProcessTest.cpp
  LIBS mivo_platform
  TIMEOUT 180)
target_compile_definitions(test_dataformat_gravelle_program PRIVATE
  MIVO_PROGRAM_FILE="$<TARGET_FILE:MivoDesk>" MIVO_GRAVELLE_LIBRARY="$<TARGET_FILE:Gravelle>")
add_dependencies(test_dataformat_gravelle_program mivo_test_program MivoDesk Gravelle)
