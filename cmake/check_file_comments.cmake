# Run by the docs target before Doxygen: every public header must open with
# a `/// \file` comment. Doxygen checks the free functions, macros and
# aliases of a header only when the file itself is documented, so a header
# without one would let its undocumented names through.
#   cmake -DHEADERS_DIRECTORY=<source>/include -P check_file_comments.cmake
file(GLOB headers ${HEADERS_DIRECTORY}/zorvat/argvane.hpp ${HEADERS_DIRECTORY}/zorvat/argvane/*.hpp)
set(undocumented "")
foreach(header IN LISTS headers)
  file(STRINGS ${header} first_line LIMIT_COUNT 1)
  if(NOT first_line STREQUAL "/// \\file")
    list(APPEND undocumented ${header})
  endif()
endforeach()
if(undocumented)
  list(JOIN undocumented "\n  " undocumented_text)
  message(FATAL_ERROR "public headers whose first line is not `/// \\file`:\n  ${undocumented_text}")
endif()
