# Runs a program that writes a manual page and has mandoc check the page:
# any message at warning level or above fails.
#
#   cmake -DPROGRAM=<path> [-DARGUMENTS=<list>] -DPAGE=<file> -P lint_manual.cmake
#
# Without mandoc it says so ("mandoc is not installed"), which the test
# takes as a skip.

foreach(required PROGRAM PAGE)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "lint_manual: ${required} is not set")
  endif()
endforeach()

find_program(mandoc_program mandoc)
if(NOT mandoc_program)
  message(STATUS "mandoc is not installed: the page is not checked")
  return()
endif()

execute_process(
  COMMAND ${PROGRAM} ${ARGUMENTS}
  OUTPUT_VARIABLE page_text
  RESULT_VARIABLE exit_status)
if(NOT exit_status STREQUAL "0")
  message(FATAL_ERROR "lint_manual: ${PROGRAM} ${ARGUMENTS} exited with ${exit_status}")
endif()
file(WRITE ${PAGE} "${page_text}")

execute_process(
  COMMAND ${mandoc_program} -T lint -W warning ${PAGE}
  OUTPUT_VARIABLE findings
  ERROR_VARIABLE findings
  RESULT_VARIABLE lint_status)
if(NOT lint_status STREQUAL "0" OR NOT findings STREQUAL "")
  message(FATAL_ERROR "lint_manual: mandoc finds fault with the page of ${PROGRAM} "
                      "(${PAGE}, status ${lint_status}):\n${findings}")
endif()
