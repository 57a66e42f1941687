/// \file
/// Subcommands, as in git-style tools ("vcs -C dir commit -m text"): a
/// `command_set` holds the program's global options and its commands, each a
/// `subcommand` with options, positionals and nested commands of its own;
/// parse_command_line reads a command line against it, and the set prints
/// its help. Defined in src/subcommand.cpp, src/subcommand_parser.cpp and
/// src/subcommand_help.cpp.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "zorvat/argvane/export.hpp"
#include "zorvat/argvane/options_description.hpp"
#include "zorvat/argvane/parsed_options.hpp"
#include "zorvat/argvane/parsers.hpp"
#include "zorvat/argvane/positional_options.hpp"

namespace zorvat::argvane {

class subcommand;

namespace detail {
/// The library's own units reach the nested commands through this class
/// (src/command_access.hpp).
class command_access;
}  // namespace detail

/// One command: its name, a one-line summary, its own options and
/// positionals, and its nested commands ("remote add"). Made by
/// add_subcommand, which hands out a reference to it; it stays where it is
/// (it can be neither copied nor moved) for as long as the set lives.
class ARGVANE_API subcommand {
 public:
  /// A command called `name`, described in help by `summary`.
  subcommand(std::string name, std::string summary);
  subcommand(const subcommand&) = delete;
  subcommand& operator=(const subcommand&) = delete;
  ~subcommand();

  /// The name the command is given by on the command line.
  const std::string& name() const { return command_name; }
  /// The one-line summary its help and its parent's "Commands:" show.
  const std::string& summary() const { return summary_text; }

  ///@{
  /// The command's own options, with the caption "Options" until the program
  /// assigns another collection.
  options_description& options() { return own_options; }
  const options_description& options() const { return own_options; }
  ///@}
  ///@{
  /// Names the command's positional tokens. A command with nested commands
  /// takes none: its first positional token names the nested command.
  positional_options_description& positional() { return positional_names; }
  const positional_options_description& positional() const { return positional_names; }
  ///@}

  /// Adds a nested command, after those added before. Throws error
  /// "command 'NAME' declared twice" when this command already has one of
  /// that name.
  subcommand& add_subcommand(std::string name, std::string summary);

 private:
  friend class detail::command_access;

  std::string command_name;
  std::string summary_text;
  options_description own_options;
  positional_options_description positional_names;
  std::vector<std::unique_ptr<subcommand>> nested;
};

/// The top level: the program's name, its global options and its commands.
/// Moving a set keeps every reference add_subcommand gave valid; a parse
/// result refers to the global options of the set it was made from, which
/// must then stay where it is.
class ARGVANE_API command_set {
 public:
  /// A set for the program called `program` (help_for's first word).
  explicit command_set(std::string program);
  /// Moves the options and the commands; references to the commands stay valid.
  command_set(command_set&& other) noexcept;
  /// Moves the options and the commands; references to the commands stay valid.
  command_set& operator=(command_set&& other) noexcept;
  command_set(const command_set&) = delete;
  command_set& operator=(const command_set&) = delete;
  ~command_set();

  /// The program's name, as given.
  const std::string& program() const { return program_name; }

  ///@{
  /// The options given before the command name, with the caption "Options"
  /// until the program assigns another collection.
  options_description& options() { return global_options; }
  const options_description& options() const { return global_options; }
  ///@}

  /// Adds a command, after those added before. Throws error
  /// "command 'NAME' declared twice" for a name the set has already.
  subcommand& add_subcommand(std::string name, std::string summary);

  /// The help of the command that `path` names ({"remote", "add"}): the line
  /// "PROGRAM remote add: SUMMARY", then, each after an empty line and only
  /// when there is something to show, the command's own options as a
  /// collection prints them and a "Commands:" section of its nested
  /// commands. The empty path gives what operator<< writes. Throws
  /// unknown_command for the first element of `path` that names no command
  /// where it stands (no origin).
  std::string help_for(const std::vector<std::string>& path) const;

 private:
  friend class detail::command_access;

  std::string program_name;
  options_description global_options;
  std::vector<std::unique_ptr<subcommand>> commands;
};

/// Writes the global options as their collection prints them, then, after an
/// empty line, a "Commands:" section with the name and summary of every
/// command in the two-column layout of option help. A part with nothing to
/// show (no options, no commands) is left out.
ARGVANE_API std::ostream& operator<<(std::ostream& out, const command_set& commands);

/// What parse_command_line read.
struct command_parse_result {
  /// Records of the global options (those before the command name); its
  /// description is the set's options().
  parsed_options global;
  /// The chosen path, e.g. {"remote", "add"}; empty when none was given.
  std::vector<std::string> command;
  /// Records of the options of every command on the path, in command-line
  /// order (those given between "remote" and "add" first), and of the last
  /// command's positionals. Its description is command_description.
  parsed_options command_options;
  /// The description command_options refers to, owned here (copies of the
  /// result share it): every option of every command on the path, so that
  /// command_options can be stored as it is. For a name that two commands on
  /// the path declare, the deeper command's declaration is the one kept.
  std::shared_ptr<const options_description> command_description;
};

// parse_command_line(argc, argv, commands, style) reads a command line
// against a set; it is declared in parsers.hpp.

}  // namespace zorvat::argvane
