# The `docs` target: the API reference of the public headers, written by
# Doxygen to reference/html/ in the build folder (index page
# reference/html/index.html). Any Doxygen warning fails the target. Without
# Doxygen the target only says so and fails, so that a build asking for the
# reference never passes without it.
find_package(Doxygen QUIET)

set(argvane_docs_output ${PROJECT_BINARY_DIR}/reference)
if(DOXYGEN_FOUND)
  configure_file(docs/Doxyfile.in ${argvane_docs_output}/Doxyfile @ONLY)
  add_custom_target(docs
    COMMAND ${CMAKE_COMMAND} -DHEADERS_DIRECTORY=${PROJECT_SOURCE_DIR}/include
            -P ${PROJECT_SOURCE_DIR}/cmake/check_file_comments.cmake
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${argvane_docs_output}/html
    COMMAND Doxygen::doxygen ${argvane_docs_output}/Doxyfile
    COMMAND ${CMAKE_COMMAND} -E echo "API reference: ${argvane_docs_output}/html/index.html"
    WORKING_DIRECTORY ${argvane_docs_output}
    COMMENT "Writing the API reference with Doxygen (every warning is an error)"
    VERBATIM)
else()
  message(STATUS "argvane: Doxygen not found; the docs target (the API reference) "
                 "needs it (Debian: apt-get install doxygen)")
  add_custom_target(docs
    COMMAND ${CMAKE_COMMAND} -E echo
            "argvane: the API reference needs Doxygen (Debian: apt-get install doxygen)"
    COMMAND ${CMAKE_COMMAND} -E false
    VERBATIM)
endif()
