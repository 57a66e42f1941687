// The commands of a command set and of a subcommand, for the units that
// parse against them, print their help and complete them (private to the
// library): each level's commands in declaration order and the table of
// their names and aliases.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "zorvat/argvane/subcommand.hpp"

namespace zorvat::argvane::detail {

using command_list = std::vector<std::unique_ptr<subcommand>>;

// One level: its commands, and every name and alias of them with the place
// of its command in `commands`. The table is ordered, so that the names a
// prefix begins are neighbours.
struct command_level {
  command_list commands;
  std::map<std::string, std::size_t, std::less<>> names;
};

class command_access {
 public:
  static const command_list& commands(const command_set& set) {
    return commands_of(set.commands.get());
  }
  static const command_list& nested(const subcommand& command) {
    return commands_of(command.nested.get());
  }
  // The commands of `level`; none for null.
  static const command_list& commands_of(const command_level* level);
  // The levels themselves; null for a level without commands.
  static const command_level* level(const command_set& set) { return set.commands.get(); }
  static const command_level* level(const subcommand& command) { return command.nested.get(); }
  static bool global_options_anywhere(const command_set& set) { return set.options_anywhere; }
  // Records the level `command` stands in, whose name table its aliases join.
  static void set_parent_level(subcommand& command, command_level* level) {
    command.parent_level = level;
  }
  // The nested level a command owns, for taking it out before the command goes.
  static std::unique_ptr<command_level>& nested_level(subcommand& command) {
    return command.nested;
  }
};

// The names of `commands`, in declaration order.
std::vector<std::string> command_names(const command_list& commands);

// What a token selects among the commands of a level.
struct command_match {
  // The command selected, or null.
  const subcommand* command = nullptr;
  // With no command selected: the names of the commands that the token is
  // a prefix of (of a name or an alias), in declaration order; several
  // make the token ambiguous, none unknown.
  std::vector<std::string> candidates;
};

// The command `token` names at `level` (null: a level without commands):
// the one with that name or alias; otherwise, with `prefix_allowed`, the
// only command with a name or alias that begins with it (an empty token
// begins none). Costs the logarithm of the number of names, plus the names
// the token is a prefix of.
command_match find_command(const command_level* level, const std::string& token,
                           bool prefix_allowed);

}  // namespace zorvat::argvane::detail
