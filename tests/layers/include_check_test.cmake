# The build's include check on a made-up engine of two modules, low (below) and high (on top of
# it): each case writes one file of a module with one include and expects the check to pass or to
# fail naming the fault. Run with -DCHECK=<cmake/check_engine_includes.cmake> -DWORK=<a folder>.
cmake_minimum_required(VERSION 3.25)

set(root ${WORK}/tree)
set(low_files ${root}/engine/low/low.h ${root}/engine/low/low.cpp
              ${root}/engine/low/internal/detail.h)
set(high_files ${root}/engine/high/high.h ${root}/engine/high/high.cpp
               ${root}/engine/high/internal/parts.h)

# case name | module checked | file written (below engine/) | what it includes | expected ("" passes)
set(cases
    "down|high|high/high.cpp|engine/low/low.h|"
    "own internal from a source|high|high/high.cpp|engine/high/internal/parts.h|"
    "internal from internal|high|high/internal/parts.h|engine/high/internal/parts.h|"
    "outside the engine|low|low/low.cpp|vendor/thing.h|"
    "up|low|low/low.cpp|engine/high/high.h|from a module low does not build on"
    "public header with own internal|high|high/high.h|engine/high/internal/parts.h|is a public header"
    "another module's internal|high|high/high.cpp|engine/low/internal/detail.h|internal to another module")

set(failures 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 module)
  list(GET fields 2 written)
  list(GET fields 3 included)
  list(LENGTH fields count)
  set(expected "")
  if(count GREATER 4)
    list(GET fields 4 expected)
  endif()

  file(REMOVE_RECURSE ${root})
  foreach(file IN LISTS low_files high_files)
    file(WRITE ${file} "// empty\n")
  endforeach()
  file(WRITE ${root}/engine/${written} "#include \"${included}\"\n")
  if(module STREQUAL "low")
    set(allowed ${low_files})
  else()
    set(allowed ${low_files} ${high_files})
  endif()
  set(list_file ${WORK}/${module}.cmake)
  file(WRITE ${list_file} "set(MODULE ${module})\nset(OWN \"${${module}_files}\")\n"
                          "set(ALLOWED \"${allowed}\")\nset(KNOWN \"${low_files};${high_files}\")\n")
  set(stamp ${WORK}/${module}.checked)
  file(REMOVE ${stamp})
  execute_process(COMMAND ${CMAKE_COMMAND} -DLIST=${list_file} -DROOT=${root} -DSTAMP=${stamp}
                          -P ${CHECK}
                  RESULT_VARIABLE result ERROR_VARIABLE output OUTPUT_QUIET)
  if(expected STREQUAL "")
    if(NOT result EQUAL 0 OR NOT EXISTS ${stamp})
      message(SEND_ERROR "${name}: refused, but should pass:\n${output}")
      math(EXPR failures "${failures} + 1")
    endif()
  elseif(result EQUAL 0 OR EXISTS ${stamp})
    message(SEND_ERROR "${name}: passed, but should fail with '${expected}'")
    math(EXPR failures "${failures} + 1")
  elseif(NOT output MATCHES "${expected}" OR NOT output MATCHES "${written}")
    message(SEND_ERROR "${name}: failed without naming '${expected}' in ${written}:\n${output}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} case(s) went wrong")
endif()
