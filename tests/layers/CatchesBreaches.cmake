# The layer check run over a small tree with one breach of each kind planted
# (tests/layers/planted): it must fail and name every one.
#   cmake -DCHECK=<LayerCheck.cmake> -DTREE=<planted tree> -P CatchesBreaches.cmake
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
  "loose/Loose.cpp belongs to no library")
foreach(line IN LISTS expected)
  string(FIND "${out}" "${line}" at)
  if(at LESS 0)
    message(FATAL_ERROR "the check did not name: ${line}\nIt said:\n${out}")
  endif()
endforeach()
string(FIND "${out}" "low/Low.cpp" at)
if(NOT at LESS 0)
  message(FATAL_ERROR "the check named a file that keeps to its declarations:\n${out}")
endif()
message(STATUS "The check names every planted breach:\n${out}")
