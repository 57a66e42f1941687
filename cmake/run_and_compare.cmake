# Runs a program and compares its whole output with an expected file.
#
#   cmake -DPROGRAM=<path> [-DARGUMENTS=<list>] [-DENVIRONMENT=<list of NAME=VALUE>]
#         [-DUNSET_PREFIX=<prefix>] -DEXPECTED=<file> [-DSTATUS=<exit status, default 0>]
#         [-DACTUAL=<file>] -P run_and_compare.cmake
#
# The program runs in the current directory. Its output is compared as
#
#   ==> stdout <==
#   <everything written to stdout>
#   ==> stderr <==
#   <everything written to stderr>
#
# and its exit status with STATUS. Variables of the caller's environment
# whose names begin with UNSET_PREFIX are removed first, so that a developer's
# own settings cannot change the result. On a mismatch the actual output is
# written to ACTUAL (when given), ready to become the new expected file.

foreach(required PROGRAM EXPECTED)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "run_and_compare: ${required} is not set")
  endif()
endforeach()
if(NOT DEFINED STATUS)
  set(STATUS 0)
endif()

set(environment_changes "")
if(DEFINED UNSET_PREFIX AND NOT UNSET_PREFIX STREQUAL "")
  execute_process(COMMAND ${CMAKE_COMMAND} -E environment OUTPUT_VARIABLE caller_environment)
  string(REGEX MATCHALL "(^|\n)${UNSET_PREFIX}[^=\n]*" inherited "${caller_environment}")
  foreach(name IN LISTS inherited)
    string(STRIP "${name}" name)
    list(APPEND environment_changes "--unset=${name}")
  endforeach()
endif()
list(APPEND environment_changes ${ENVIRONMENT})

execute_process(
  COMMAND ${CMAKE_COMMAND} -E env ${environment_changes} ${PROGRAM} ${ARGUMENTS}
  OUTPUT_VARIABLE standard_output
  ERROR_VARIABLE standard_error
  RESULT_VARIABLE exit_status)

set(actual "==> stdout <==\n${standard_output}==> stderr <==\n${standard_error}")
if(EXISTS "${EXPECTED}")
  file(READ "${EXPECTED}" expected)
else()
  set(expected "<${EXPECTED} does not exist>\n")
endif()

if(NOT actual STREQUAL expected OR NOT exit_status STREQUAL STATUS)
  if(DEFINED ACTUAL)
    file(WRITE "${ACTUAL}" "${actual}")
    set(where "\nThe actual output is in ${ACTUAL}.")
  endif()
  message(FATAL_ERROR
    "run_and_compare: ${PROGRAM} ${ARGUMENTS}\n"
    "exit status ${exit_status}, expected ${STATUS}\n"
    "--- actual output:\n${actual}"
    "--- expected output (${EXPECTED}):\n${expected}${where}")
endif()
