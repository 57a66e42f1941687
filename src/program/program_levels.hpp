// The levels of a program as program::run shows them (private to the
// library): the flat options, the top level of a command set or one of its
// commands, each with the automatic help (and, at the top, version) option
// in front of its own options, its usage line and its help text. Defined in
// program/program_levels.cpp.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "declare/command_access.hpp"
#include "zorvat/argvane/options_description.hpp"
#include "zorvat/argvane/positional_options.hpp"
#include "zorvat/argvane/subcommand.hpp"

namespace zorvat::argvane::detail {

// Whether `options` has an option that `name` names exactly (a wildcard
// that covers it included); an ambiguity counts as one.
bool declares(const options_description& options, const std::string& name);

// The options program::run adds at a level, when the level declares none of
// that name.
struct automatic_options {
  bool help = true;
  std::string version;  // the version text at the top level; empty for no --version
};

// One level of a program.
class program_level {
 public:
  // The flat options and their positional description (null: none).
  program_level(const options_description& options,
                const positional_options_description* positional, const automatic_options& added);
  // The top level of `commands` (`command` null) or one of its commands.
  program_level(const command_set& commands, const subcommand* command,
                const automatic_options& added);

  // The options the program declared for the level.
  const options_description& own() const { return *own_options; }
  // The options the command line is read with and help shows: the
  // automatic ones first, then the level's own, groups as groups.
  const options_description& shown() const { return shown_options; }
  const positional_options_description* positional() const { return positional_names; }
  const subcommand* command() const { return level_command; }
  // The nested commands; none for a flat program and a command without.
  const command_list& commands() const;
  // The table of the nested commands' names; null for none.
  const command_level* nested_level() const;

  // The usage line: "usage: NAME PATH... OPTIONS... ARGUMENTS..." and, at a
  // level with commands, "COMMAND [ARGS]..." (in brackets when
  // `command_optional`). `path` is the level's command path (own names).
  std::string usage(const std::string& name, const std::vector<std::string>& path,
                    bool command_optional) const;
  // The help text printed for --help, after the usage line and an empty line.
  void write_help(std::ostream& out, const std::vector<std::string>& path) const;

 private:
  const options_description* own_options;
  options_description shown_options;
  const positional_options_description* positional_names;
  const command_set* command_tree = nullptr;
  const subcommand* level_command = nullptr;
};

// The levels of one run, made as the command line reaches them (and for an
// error at a level that is not on the path), each kept where it is.
class program_levels {
 public:
  program_levels(const command_set& commands, automatic_options added);

  const command_set& tree() const { return command_tree; }
  const program_level& top() const { return *top_level; }
  // The level of `command` (null: the top), made on first use.
  const program_level& of(const subcommand* command);

 private:
  const command_set& command_tree;
  automatic_options added_options;
  std::unique_ptr<program_level> top_level;
  std::unordered_map<const subcommand*, std::unique_ptr<program_level>> command_levels;
};

}  // namespace zorvat::argvane::detail
