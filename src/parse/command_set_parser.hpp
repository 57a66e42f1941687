// Reading a command line against a command set level by level (private to
// the library): parse_command_line and program::run are built on it.
// Defined in parse/command_set_parser.cpp.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "zorvat/argvane/options_description.hpp"
#include "zorvat/argvane/origin.hpp"
#include "zorvat/argvane/parsed_options.hpp"
#include "zorvat/argvane/subcommand.hpp"

namespace zorvat::argvane::detail {

// One level of the path a command line chose: the top level (the global
// options) or one command, and the records given for it. The records refer
// to the description the level was read with.
struct command_line_level {
  const subcommand* command = nullptr;  // null for the top level
  parsed_options records{nullptr};
};

// What a command line gives against a command set.
struct command_line_levels {
  std::vector<std::string> path;           // the commands' own names
  std::vector<command_line_level> levels;  // [0] the top, [i] the command path[i - 1]
};

// The options a level is read with: the top level's for null, else the
// command's. The descriptions must outlive the result.
using level_options = std::function<const options_description&(const subcommand* command)>;

// Reads `tokens` (the arguments after the program's name) against `commands`
// with `style` (0: common_style), as parse_command_line documents it.
// `origins`, when not empty, holds the origin of every token (the places of
// response files), which the records and errors then carry. Every error
// thrown carries the command path of the level where it arose
// (error::command()); an unknown or ambiguous command belongs to the level
// that expected it. Linear in the number of tokens and in the depth of the
// path.
command_line_levels parse_command_levels(std::vector<std::string> tokens,
                                         const std::vector<value_origin>& origins,
                                         const command_set& commands, int style,
                                         const level_options& options_of);

}  // namespace zorvat::argvane::detail
