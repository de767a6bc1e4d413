# The layer check run over a small tree with one breach of each kind planted
# (tests/layers/planted): it must fail and name every one. Then the smallest
# linked tree (tests/layers/linked), built with the project's library helper:
# a library calling into one it does not link must fail to link, while its
# neighbour that links what it calls builds.
#   cmake -DCHECK=<LayerCheck.cmake> -DTREE=<planted tree> [-DLINKED=<linked tree> -DWORK=<build folder>
#         -DGENERATOR=<generator> -DCOMPILER=<C++ compiler>] -P CatchesBreaches.cmake
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${TREE} -DLINKS=${TREE}/links.txt -P ${CHECK}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(APPEND out "${err}")
if(result EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with planted breaches:\n${out}")
endif()
set(expected
  "side/Side.cpp (mivo_side) includes high/High.h of mivo_high, which mivo_side does not declare"
  "mivo_high links mivo_side, which it does not declare"
  "the declared dependencies form a circle through mivo_ring_a, mivo_ring_b"
  "base/Base.cpp includes app/App.h, a header of a higher layer"
  "side/Angle.cpp (mivo_side) includes high/High.h of mivo_high, which mivo_side does not declare"
  "side/Dots.cpp (mivo_side) includes high/High.h of mivo_high, which mivo_side does not declare"
  "loose/Loose.cpp belongs to no library"
  "near/Near.cpp (mivo_near) includes low/Low.h of mivo_low, which mivo_near does not declare"
  "mid/MidLow.h (mivo_mid) includes low/Low.h of mivo_low, which mivo_mid does not pass on"
  "mivo_vain passes on mivo_low, which none of its headers includes")
foreach(line IN LISTS expected)
  string(FIND "${out}" "${line}" at)
  if(at LESS 0)
    message(FATAL_ERROR "the check did not name: ${line}\nIt said:\n${out}")
  endif()
endforeach()
foreach(kept IN ITEMS "low/Low.cpp" "wide/Wide.cpp" "mid/Mid.cpp" "high/High.h (mivo_high)" "mivo_pass ")
  string(FIND "${out}" "${kept}" at)
  if(NOT at LESS 0)
    message(FATAL_ERROR "the check named ${kept}, which keeps to its declarations:\n${out}")
  endif()
endforeach()
message(STATUS "The check names every planted breach:\n${out}")

if(NOT LINKED)
  return()
endif()
file(REMOVE_RECURSE "${WORK}")
get_filename_component(project_cmake "${CHECK}" ABSOLUTE)
get_filename_component(project_cmake "${project_cmake}" DIRECTORY)
execute_process(COMMAND ${CMAKE_COMMAND} -S ${LINKED} -B ${WORK} -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${COMPILER}
                        -DMIVO_CMAKE=${project_cmake}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the linked tree did not configure:\n${out}${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK} --target mivo_high
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "a library that links what it calls did not build:\n${out}${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK} --target mivo_upward
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(APPEND out "${err}")
if(result EQUAL 0)
  message(FATAL_ERROR "a library calling into one it does not link was built:\n${out}")
endif()
if(NOT out MATCHES "undefined reference to `High\\(\\)'")
  message(FATAL_ERROR "the upward call failed otherwise than on its undefined symbol:\n${out}")
endif()
string(REGEX MATCH "[^\n]*undefined reference[^\n]*" line "${out}")
message(STATUS "The link refuses the planted upward call:\n  ${line}")
