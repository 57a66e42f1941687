# One consumer check: configures the project in tests/consumer/ in a build
# directory of its own, builds it and runs its program, which must print
#   hello world x2
#   argvane <VERSION>
# On a failure the whole output of the failed step is shown.
#
#   cmake -DSOURCE_DIR=<tests/consumer> -DBINARY_DIR=<dir> -DGENERATOR=<generator>
#         -DVERSION=<x.y.z> [-DOPTIONS=<configure options>]
#         [-DENVIRONMENT=<NAME=VALUE list for the configure step>] -P check.cmake
#
# The build runs CMAKE_BUILD_PARALLEL_LEVEL jobs (default 2).

foreach(required SOURCE_DIR BINARY_DIR GENERATOR VERSION)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "check.cmake: ${required} is not set")
  endif()
endforeach()

# Runs a step; on failure stops with the step's command and whole output.
function(run_step what)
  execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE status)
  if(NOT status STREQUAL "0")
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "${what} failed (${status}): ${command}\n${output}")
  endif()
  set(step_output "${output}" PARENT_SCOPE)
endfunction()

run_step("configure" ${CMAKE_COMMAND} -E env ${ENVIRONMENT}
         ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BINARY_DIR} -G ${GENERATOR} ${OPTIONS})

if(DEFINED ENV{CMAKE_BUILD_PARALLEL_LEVEL})
  set(jobs $ENV{CMAKE_BUILD_PARALLEL_LEVEL})
else()
  set(jobs 2)
endif()
run_step("build" ${CMAKE_COMMAND} --build ${BINARY_DIR} --parallel ${jobs})

run_step("run" ${BINARY_DIR}/app)
set(expected "hello world x2\nargvane ${VERSION}\n")
if(NOT step_output STREQUAL expected)
  message(FATAL_ERROR "the program printed\n${step_output}instead of\n${expected}")
endif()
message(STATUS "${step_output}")
