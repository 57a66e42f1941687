// The names of a positional description in position order, for the help of
// a command's arguments and for telling arguments from options, and how an
// argument is shown (private to the library). Defined in declare/positional_options.cpp.
#pragma once

#include <string>
#include <vector>

#include "zorvat/argvane/options_description.hpp"
#include "zorvat/argvane/positional_options.hpp"

namespace zorvat::argvane::detail {

// One name of a positional description.
struct positional_argument {
  std::string name;
  bool unlimited = false;  // it takes every position past the finite list
};

class positional_access {
 public:
  // Every non-empty name once, in the order of its first position; the
  // name of the positions past the finite list last, unless it names
  // finite positions too, which then carry the mark. Linear in the number
  // of add() calls, whatever the counts.
  static std::vector<positional_argument> arguments(
      const positional_options_description& positional);
};

// How usage and help show the positional name `name`: the value name of the
// option of `options` it names, else the name in upper case (ASCII).
std::string shown_argument_name(const options_description& options, const std::string& name);

}  // namespace zorvat::argvane::detail
