// The nested commands of a command set and of a subcommand, for the units
// that parse against them and print their help (private to the library).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "zorvat/argvane/subcommand.hpp"

namespace zorvat::argvane::detail {

using command_list = std::vector<std::unique_ptr<subcommand>>;

class command_access {
 public:
  static const command_list& commands(const command_set& set) { return set.commands; }
  static const command_list& nested(const subcommand& command) { return command.nested; }
};

// The names of `commands`, in declaration order.
std::vector<std::string> command_names(const command_list& commands);

}  // namespace zorvat::argvane::detail
