// Response-file expansion with the origin of every argument it gives (private
// to the library), for the command-line parser, whose records take their
// origins from it. Defined in parse/response_files.cpp.
#pragma once

#include <cstddef>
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

// The origin an engine gave to its token number n (command_line(n), counted
// from 1 over the expanded tokens), made the origin of that token before
// expansion: `origins[n - 1]`. Any other origin is returned as it is.
inline value_origin expanded_origin(const value_origin& engine_origin,
                                    const std::vector<value_origin>& origins) {
  const int token = engine_origin.location();
  const bool numbered = engine_origin.kind() == source_kind::command_line &&
                        engine_origin.source_name().empty() && token > 0 &&
                        static_cast<std::size_t>(token) <= origins.size();
  return numbered ? origins[static_cast<std::size_t>(token) - 1] : engine_origin;
}

}  // namespace zorvat::argvane::detail
