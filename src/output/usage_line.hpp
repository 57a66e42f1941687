// The usage line with a part of the caller's after the positional arguments,
// for a level of a command set ("COMMAND [ARGS]..."), and its parts before
// they are wrapped; private to the library. Defined in output/usage.cpp.
#pragma once

#include <string>
#include <vector>

#include "zorvat/argvane/options_description.hpp"
#include "zorvat/argvane/positional_options.hpp"

namespace zorvat::argvane::detail {

// The parts of the usage line, each one option or positional argument
// ("[-e PATTERN]...", "FILE..."), and `last_part` (unless empty) at the end.
std::vector<std::string> usage_parts(const options_description& options,
                                     const positional_options_description* positional,
                                     const std::string& last_part);

// What usage() writes, with `last_part` (unless empty) as one more part at
// the end, wrapped like the others.
std::string usage_line(const std::string& program, const options_description& options,
                       const positional_options_description* positional,
                       const std::string& last_part, unsigned line_length);

}  // namespace zorvat::argvane::detail
