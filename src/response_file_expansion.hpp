// Response-file expansion with the origin of every argument it gives (private
// to the library), for the command-line parser, whose records take their
// origins from it. Defined in src/response_files.cpp.
#pragma once

#include <string>
#include <vector>

#include "zorvat/argvane/export.hpp"
#include "zorvat/argvane/origin.hpp"

namespace zorvat::argvane::detail {

// The arguments after expansion and, element for element, where each came
// from: an argument of the original list has its argument number (element i
// is argument i + 1), an argument read from a file has the file's path as
// written and the line it starts on.
struct expanded_arguments {
  std::vector<std::string> tokens;
  std::vector<value_origin> origins;
};

// expand_response_files, keeping the origins. Throws as it does.
ARGVANE_API expanded_arguments
expand_response_files_with_origins(std::vector<std::string> arguments, char marker);

}  // namespace zorvat::argvane::detail
