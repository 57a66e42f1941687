// The parts of a command set's help (private to the library), for
// operator<<, help_for and the help that program::run prints with options of
// its own at each level, and for the documents written from the same
// declarations. Defined in output/command_help.cpp.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "declare/command_access.hpp"
#include "output/help_layout.hpp"
#include "zorvat/argvane/options_description.hpp"
#include "zorvat/argvane/positional_options.hpp"
#include "zorvat/argvane/subcommand.hpp"

namespace zorvat::argvane::detail {

// The rows of an "Arguments:" section and the options they stand for,
// which the options part leaves out.
struct argument_rows {
  std::vector<two_column_row> rows;
  std::vector<const option_description*> options;
};

// Each name of `positional` (null: none) once, in position order, as
// `shown_argument_name` shows it ("FILE..." for the name that takes every
// further position), with the description of its option in `options`.
argument_rows arguments_of(const options_description& options,
                           const positional_options_description* positional);

// One row per command: "clone, cl" (its name, then its aliases) and its
// summary.
std::vector<two_column_row> command_rows(const command_list& commands);

// Writes the parts of one level that have something to show, an empty line
// between two (and before the first when `written`): the options of
// `options` but those `positional` names, an "Arguments:" section of the
// names of `positional` (null: none) and a "Commands:" section of
// `commands`, all in one name column, wrapped to the options' line length.
void write_level_help(std::ostream& out, const options_description& options,
                      const positional_options_description* positional,
                      const command_list& commands, bool written);

// The command that `path` names, each element a name or an alias, exactly;
// `own_names` gets the commands' own names. The path must not be empty.
// Throws unknown_command (no origin) for the first element that names no
// command where it stands.
const subcommand& command_at(const command_set& commands, const std::vector<std::string>& path,
                             std::vector<std::string>& own_names);

// "PROGRAM remote add: SUMMARY\n", the first line of a command's help; no
// colon for a command without a summary.
void write_command_title(std::ostream& out, const std::string& program,
                         const std::vector<std::string>& path, const subcommand& command);

}  // namespace zorvat::argvane::detail
