/// \file
/// Subcommands, as in git-style tools ("vcs -C dir commit -m text"): a
/// `command_set` holds the program's global options and its commands, each a
/// `subcommand` with options, positionals and nested commands of its own;
/// parse_command_line reads a command line against it, and the set prints
/// its help; program::run (program.hpp) handles a whole command line against
/// it.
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
/// The library's own units reach the nested commands through this class.
class command_access;
/// The commands of one level and the table of their names.
struct command_level;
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
  /// "command 'NAME' declared twice" when this command already has a
  /// command or an alias of that name. Costs the same for any number of
  /// nested commands.
  subcommand& add_subcommand(std::string name, std::string summary);

  /// Adds another name that selects this command on the command line,
  /// exactly and (with name_prefix_matching) by a unique prefix, as its name
  /// does; help shows it after the name ("clone, cl"), completion offers it.
  /// Parse results hold the command's own name whatever was typed. Throws
  /// error "command 'NAME' declared twice" when a command beside this one
  /// (or this one) already has that name or alias.
  subcommand& alias(std::string name);
  /// The aliases, in the order they were added.
  const std::vector<std::string>& aliases() const { return alias_names; }

 private:
  friend class detail::command_access;

  std::string command_name;
  std::string summary_text;
  std::vector<std::string> alias_names;
  options_description own_options;
  positional_options_description positional_names;
  // The level this command stands in, whose name table its aliases join;
  // null for a command made on its own.
  detail::command_level* parent_level = nullptr;
  // The nested commands; made by the first add_subcommand.
  std::unique_ptr<detail::command_level> nested;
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
  /// "command 'NAME' declared twice" for a name or alias the set has
  /// already. Costs the same for any number of commands.
  subcommand& add_subcommand(std::string name, std::string summary);

  /// Lets the options of the enclosing levels stand after a command name
  /// too (`tool log -v` for a global -v), for every name that the command
  /// itself does not declare; their records go to the level that declares
  /// them (the global records for the top). Without it the options of a
  /// level end where the next command name stands.
  command_set& global_options_anywhere();

  /// The help of the command that `path` names ({"remote", "add"}): the line
  /// "PROGRAM remote add: SUMMARY", then, each after an empty line and only
  /// when there is something to show, the command's own options as a
  /// collection prints them (but those its positional description names),
  /// an "Arguments:" section with each positional name once, in position
  /// order ("URL", "FILE..." for the one that takes every further token; the
  /// option's value name, else its name in upper case) and its option's
  /// description, and a "Commands:" section of its nested commands. The
  /// options, the arguments and the commands share one name column. The
  /// empty path gives what operator<< writes. A name of `path` is a
  /// command's name or alias, exactly. Throws unknown_command for the first
  /// element of `path` that names no command where it stands (no origin).
  std::string help_for(const std::vector<std::string>& path) const;

 private:
  friend class detail::command_access;

  std::string program_name;
  options_description global_options;
  // The commands; made by the first add_subcommand, so that a move leaves
  // every command where it is.
  std::unique_ptr<detail::command_level> commands;
  bool options_anywhere = false;
};

/// Writes the global options as their collection prints them, then, after an
/// empty line, a "Commands:" section with the name (and the aliases) and
/// summary of every command in the two-column layout of option help; both
/// share one name column. A part with nothing to show (no options, no
/// commands) is left out.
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
