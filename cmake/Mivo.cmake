# Helpers shared by every folder's CMakeLists.txt.

# mivo_program: MivoDesk and every plug-in, nothing else (what scripts/run.sh
# builds). Each mivo_plugin joins it.
if(NOT TARGET mivo_program)
  add_custom_target(mivo_program)
endif()

# mivo_library(<folder-name> [STATIC] SOURCES ... [DEPS ...] [HEADERS ...] [PUBLIC ...] [QT])
# Builds the library mivo_<folder-name>. Shared by default (one copy of each
# class for the program and its plug-ins), placed in the program folder's lib/.
# DEPS are the libraries it links and uses; HEADERS the libraries whose headers
# alone it uses, unlinked (a flat library it loads at run time, inline helpers).
# Together they are what it declares: the layer check refuses any other.
# PUBLIC names those of them that its own headers include, which it passes on
# to whoever uses it; the others are its sources' own business, and a user of
# the library that needs one declares it itself. Outside libraries (Qt6::...)
# always pass on their include folders. A shared library links with every
# symbol it uses resolved (--no-undefined): a call into a library it does not
# link fails the link, include or not.
function(mivo_library name)
  cmake_parse_arguments(ARG "STATIC;QT" "" "SOURCES;DEPS;HEADERS;PUBLIC" ${ARGN})
  set(kind SHARED)
  if(ARG_STATIC)
    set(kind STATIC)
  endif()
  add_library(mivo_${name} ${kind} ${ARG_SOURCES})
  target_include_directories(mivo_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  foreach(dep IN LISTS ARG_DEPS)
    if(dep MATCHES "::" OR dep IN_LIST ARG_PUBLIC)
      target_link_libraries(mivo_${name} PUBLIC ${dep})
    else()
      target_link_libraries(mivo_${name} PRIVATE ${dep})
    endif()
  endforeach()
  if(NOT ARG_STATIC)
    target_link_options(mivo_${name} PRIVATE "LINKER:--no-undefined")
  endif()
  set_property(TARGET mivo_${name} PROPERTY MIVO_USES ${ARG_DEPS} ${ARG_HEADERS})
  set_property(TARGET mivo_${name} PROPERTY MIVO_PUBLIC ${ARG_PUBLIC})
  if(ARG_QT)
    set_target_properties(mivo_${name} PROPERTIES AUTOMOC ON AUTORCC ON AUTOUIC OFF)
  endif()
  # Found through $ORIGIN even in the build tree: a copied program folder
  # loads its own libraries, never the build tree's.
  set_target_properties(mivo_${name} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY "${MIVO_LIB_DIR}"
    BUILD_WITH_INSTALL_RPATH ON
    INSTALL_RPATH "$ORIGIN")
  if(NOT ARG_STATIC)
    set_property(GLOBAL APPEND PROPERTY MIVO_SHARED_LIBRARIES mivo_${name})
  endif()
endfunction()

# mivo_plugin(<Name> SOURCES ... [DEPS ...] [HEADERS ...] [PUBLIC ...])
# A run-time plug-in lib<Name>.so in the program folder itself; DEPS and
# HEADERS as for mivo_library, linked as it links its shared libraries.
function(mivo_plugin name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;HEADERS;PUBLIC" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_link_options(${name} PRIVATE "LINKER:--no-undefined")
  set_property(TARGET ${name} PROPERTY MIVO_USES ${ARG_DEPS} ${ARG_HEADERS})
  set_property(TARGET ${name} PROPERTY MIVO_PUBLIC ${ARG_PUBLIC})
  set_target_properties(${name} PROPERTIES
    PREFIX "lib"
    LIBRARY_OUTPUT_DIRECTORY "${MIVO_PROGRAM_DIR}"
    BUILD_WITH_INSTALL_RPATH ON
    INSTALL_RPATH "$ORIGIN/lib")
  add_dependencies(mivo_program ${name})
endfunction()

# mivo_link_closure(<out> libraries...): the libraries and everything they
# link, their own sources' links too. A test or a benchmark may use whatever
# the libraries it names use, without naming each.
function(mivo_link_closure out)
  set(seen)
  set(queue ${ARGN})
  while(queue)
    list(POP_FRONT queue next)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" next "${next}")
    if(next IN_LIST seen OR next MATCHES "^\\$<")
      continue()
    endif()
    list(APPEND seen ${next})
    if(TARGET ${next})
      get_target_property(type ${next} TYPE)
      if(NOT type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(links ${next} LINK_LIBRARIES)
        if(links)
          list(APPEND queue ${links})
        endif()
      endif()
    endif()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# mivo_test(<name> SOURCES ... [LIBS ...] [QT] [TIMEOUT s] [SANITIZE address|thread|undefined]
#           [SANITIZED_SOURCES ...])
# One GoogleTest executable, run by CTest. With SANITIZE the test and the
# library sources listed in SANITIZED_SOURCES are compiled with that sanitizer;
# the code under test must then be given through SANITIZED_SOURCES rather than
# linked from its (uninstrumented) library.
function(mivo_test name)
  cmake_parse_arguments(ARG "QT" "TIMEOUT;SANITIZE" "SOURCES;LIBS;SANITIZED_SOURCES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${ARG_SANITIZED_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  # mivo_test_process gives every test process private folders and the
  # fixed test clock before any test runs (tests/support/TestProcess.cpp).
  mivo_link_closure(libs ${ARG_LIBS})
  target_link_libraries(${name} PRIVATE ${libs} mivo_test_process mivo_test_support GTest::gmock GTest::gtest_main
                        Threads::Threads)
  if(ARG_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON AUTORCC ON)
  endif()
  # The compile check (MIVO_COMPILE_CHECK, scripts/clang-check.sh) builds a sanitizer variant without its
  # sanitizer, and only where it compiles a test source no plain test compiles (mivo_write_check_skips).
  if(ARG_SANITIZE AND NOT MIVO_COMPILE_CHECK)
    target_compile_options(${name} PRIVATE -fsanitize=${ARG_SANITIZE} -fno-omit-frame-pointer -O1 -g)
    target_link_options(${name} PRIVATE -fsanitize=${ARG_SANITIZE})
  elseif(NOT MIVO_COMPILE_CHECK)
    # A test's own code is glue around the libraries, which keep the build
    # type's flags: lighter optimisation and line tables only (enough for a
    # failure's backtrace) build it in about two thirds of the time.
    target_compile_options(${name} PRIVATE "$<$<CONFIG:RelWithDebInfo>:-O1;-g1>")
  endif()
  set(own)
  foreach(source IN LISTS ARG_SOURCES)
    if(source MATCHES "\\.(cpp|cc|c)$")
      get_filename_component(source "${source}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
      list(APPEND own "${source}")
    endif()
  endforeach()
  if(ARG_SANITIZE)
    set_property(GLOBAL APPEND PROPERTY MIVO_SANITIZED_TESTS ${name})
    set_property(TARGET ${name} PROPERTY MIVO_OWN_SOURCES ${own})
  else()
    set_property(GLOBAL APPEND PROPERTY MIVO_PLAIN_TEST_SOURCES ${own})
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  add_test(NAME ${name} COMMAND ${name})
  set(env "QT_QPA_PLATFORM=offscreen" "MIVO_SOURCE_DIR=${PROJECT_SOURCE_DIR}" "MIVO_BINARY_DIR=${CMAKE_BINARY_DIR}"
      "MIVO_TEST_NOW=${MIVO_TEST_DEFAULT_NOW}")
  if(ARG_SANITIZE STREQUAL "thread")
    list(APPEND env "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1")
  elseif(ARG_SANITIZE STREQUAL "address")
    list(APPEND env "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1")
  elseif(ARG_SANITIZE STREQUAL "undefined")
    list(APPEND env "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1")
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}")
  if(ARG_TIMEOUT)
    set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT})
  endif()
  foreach(entry IN LISTS MIVO_DATE_TESTS)
    if(entry STREQUAL name OR entry MATCHES "^${name}=")
      set(filter "")
      if(NOT entry STREQUAL name)
        string(LENGTH "${name}=" skip)
        string(SUBSTRING "${entry}" ${skip} -1 filter)
      endif()
      mivo_test_at_dates(${name} "${env}" "${ARG_TIMEOUT}" "${filter}")
    endif()
  endforeach()
endfunction()

# The date every test process starts at (a plain Wednesday); a test that needs
# another date sets the clock itself.
set(MIVO_TEST_DEFAULT_NOW "2026-06-17 12:00:00")
# The awkward dates the date-sensitive tests also run at, as <tag>=<MIVO_TEST_NOW>;
# "today" runs on the real clock.
set(MIVO_TEST_DATES
  "monday=2026-03-02 09:30:00" "newyear=2027-01-01 12:00:00" "leapday=2028-02-29 12:00:00"
  "yearend=2025-12-31 16:00:00" "after2038=2041-07-10 12:00:00" "today=today")

# mivo_test_at_dates(<test> <environment> <timeout> <gtest filter>): a test
# named in MIVO_DATE_TESTS (tests/CMakeLists.txt) runs once more at each of
# MIVO_TEST_DATES as <test>@<tag>, only the cases of the filter when one is
# given; it and its runs carry the label "date".
function(mivo_test_at_dates name env timeout filter)
  list(FILTER env EXCLUDE REGEX "^MIVO_TEST_NOW=")
  set_property(TEST ${name} APPEND PROPERTY LABELS date)
  foreach(date IN LISTS MIVO_TEST_DATES)
    string(FIND "${date}" "=" at)
    string(SUBSTRING "${date}" 0 ${at} tag)
    math(EXPR at "${at} + 1")
    string(SUBSTRING "${date}" ${at} -1 now)
    if(filter)
      add_test(NAME ${name}@${tag} COMMAND ${name} --gtest_filter=${filter})
    else()
      add_test(NAME ${name}@${tag} COMMAND ${name})
    endif()
    set_tests_properties(${name}@${tag} PROPERTIES ENVIRONMENT "${env};MIVO_TEST_NOW=${now}" LABELS date)
    if(timeout)
      set_tests_properties(${name}@${tag} PROPERTIES TIMEOUT ${timeout})
    endif()
  endforeach()
endfunction()

# mivo_write_check_skips(<file>): the sanitizer variants whose own sources every plain test already compiles,
# one build path a line; the compile check leaves them out, since it would compile the same sources again.
function(mivo_write_check_skips file)
  get_property(plain GLOBAL PROPERTY MIVO_PLAIN_TEST_SOURCES)
  list(REMOVE_DUPLICATES plain)
  get_property(sanitized GLOBAL PROPERTY MIVO_SANITIZED_TESTS)
  set(lines "")
  foreach(test IN LISTS sanitized)
    get_target_property(own ${test} MIVO_OWN_SOURCES)
    set(covered ON)
    foreach(source IN LISTS own)
      if(NOT source IN_LIST plain)
        set(covered OFF)
      endif()
    endforeach()
    if(covered)
      string(APPEND lines "tests/${test}\n")
    endif()
  endforeach()
  file(WRITE ${file} "${lines}")
endfunction()

# mivo_bench(<name> SOURCES ... [LIBS ...]): a Google Benchmark executable in build/bench.
function(mivo_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  mivo_link_closure(libs ${ARG_LIBS})
  target_link_libraries(${name} PRIVATE ${libs} benchmark::benchmark benchmark::benchmark_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bench")
endfunction()

# mivo_folder(<name>): the library of a source folder, assembled from the
# fragments <folder>/cmake/*.cmake. Each fragment appends to MIVO_SOURCES,
# MIVO_DEPS, MIVO_HEADERS and MIVO_PUBLIC (and may set MIVO_QT ON, or define further
# targets such as plug-ins), so work on separate units never edits one shared list.
function(mivo_folder name)
  file(GLOB parts CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/cmake/*.cmake")
  list(SORT parts)
  set(MIVO_SOURCES)
  set(MIVO_DEPS)
  set(MIVO_HEADERS)
  set(MIVO_PUBLIC)
  set(MIVO_QT OFF)
  foreach(part IN LISTS parts)
    include(${part})
  endforeach()
  if(MIVO_SOURCES)
    list(REMOVE_DUPLICATES MIVO_DEPS)
    list(REMOVE_DUPLICATES MIVO_PUBLIC)
    set(qt)
    if(MIVO_QT)
      set(qt QT)
    endif()
    mivo_library(${name} SOURCES ${MIVO_SOURCES} DEPS ${MIVO_DEPS} HEADERS ${MIVO_HEADERS} PUBLIC ${MIVO_PUBLIC} ${qt})
  endif()
endfunction()

# mivo_test_folder(): includes every tests/<folder>/cmake/*.cmake, each of which
# declares its own tests with mivo_test.
macro(mivo_test_folder)
  file(GLOB _mivo_test_parts CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/cmake/*.cmake")
  list(SORT _mivo_test_parts)
  foreach(_part IN LISTS _mivo_test_parts)
    include(${_part})
  endforeach()
endmacro()

# mivo_write_links(<file>): one line per library of the project (not the tests'
# or benchmarks'), for the layer check (cmake/LayerCheck.cmake): its name, its
# folder, the libraries it declares (the DEPS of mivo_library or mivo_plugin;
# for a library made otherwise, what its own part links), the project
# libraries it links, its sources and those of its declared libraries it
# passes on (the PUBLIC of mivo_library; for a library made otherwise, what
# it links publicly).
# mivo_targets_among(<out> items...): the items that are targets of the build.
function(mivo_targets_among out)
  set(found)
  foreach(item IN LISTS ARGN)
    if(TARGET ${item})
      list(APPEND found ${item})
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(mivo_write_links file)
  set(dirs ${PROJECT_SOURCE_DIR})
  set(targets)
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(here DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    list(APPEND targets ${here})
  endwhile()
  set(text "")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(source_dir ${target} SOURCE_DIR)
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${source_dir})
    if(NOT type MATCHES "LIBRARY$" OR folder MATCHES "^(tests|bench)(/|$)")
      continue()
    endif()
    # A folder's library is declared by the parts in its cmake/ folder, so the
    # folder the target was made in is the one it belongs to.
    get_target_property(links ${target} LINK_LIBRARIES)
    mivo_targets_among(deps ${links})
    get_property(declared_set TARGET ${target} PROPERTY MIVO_USES SET)
    if(declared_set)
      get_target_property(declared ${target} MIVO_USES)
      mivo_targets_among(uses ${declared})
    else()
      set(uses ${deps})
    endif()
    get_property(public_set TARGET ${target} PROPERTY MIVO_PUBLIC SET)
    if(public_set)
      get_target_property(public ${target} MIVO_PUBLIC)
    else()
      get_target_property(public ${target} INTERFACE_LINK_LIBRARIES)
    endif()
    set(passes)
    foreach(item IN LISTS public)
      if(NOT item MATCHES "^\\$<" AND TARGET ${item})
        list(APPEND passes ${item})
      endif()
    endforeach()
    get_target_property(target_sources ${target} SOURCES)
    set(sources)
    foreach(source IN LISTS target_sources)
      if(source MATCHES "^\\$<")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE OUTPUT_VARIABLE path)
      cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${path}" NORMALIZE inside)
      cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${path}" NORMALIZE generated)
      if(inside AND NOT generated)
        file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${path})
        list(APPEND sources ${relative})
      endif()
    endforeach()
    list(JOIN uses "," uses)
    list(JOIN deps "," deps)
    list(JOIN sources "," sources)
    list(JOIN passes "," passes)
    string(APPEND text "${target}|${folder}|${uses}|${deps}|${sources}|${passes}\n")
  endforeach()
  file(WRITE ${file} "${text}")
endfunction()
