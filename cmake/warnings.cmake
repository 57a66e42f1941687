# The warnings of argvane's own targets (PRIVATE, so users' flags are left
# alone). They are errors when ARGVANE_WERROR is on, as it is by default only
# when argvane is the top-level project: a user's newer compiler must never
# break a build that merely includes argvane.
function(argvane_set_warnings target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE
      -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
      $<$<BOOL:${ARGVANE_WERROR}>:-Werror>)
  elseif(MSVC)
    target_compile_options(${target} PRIVATE /W4 $<$<BOOL:${ARGVANE_WERROR}>:/WX>)
  endif()
endfunction()
