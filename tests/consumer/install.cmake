# The install the find_package and pkg-config consumer checks share: the
# build's install rules run into an empty PREFIX; then the installed files
# are checked for the generated version header and the license.
#
#   cmake -DBUILD_DIR=<argvane build> -DPREFIX=<dir> -P install.cmake

foreach(required BUILD_DIR PREFIX)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "install.cmake: ${required} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE status)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "cmake --install ${BUILD_DIR} --prefix ${PREFIX} failed (${status}):\n${output}")
endif()

file(STRINGS ${PREFIX}/include/zorvat/argvane/version.hpp version_lines REGEX "#define ARGVANE_VERSION ")
if(NOT version_lines)
  message(FATAL_ERROR "the installed zorvat/argvane/version.hpp defines no ARGVANE_VERSION")
endif()
if(NOT EXISTS ${PREFIX}/share/doc/argvane/LICENSE)
  message(FATAL_ERROR "the install has no share/doc/argvane/LICENSE:\n${output}")
endif()
