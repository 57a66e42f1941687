// The configuration file of a program: reading it, and sorting its records
// to the levels whose commands their names begin with.
#include "program/config_sections.hpp"

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "declare/command_access.hpp"
#include "program/program_levels.hpp"
#include "text/text_helpers.hpp"
#include "zorvat/argvane/errors.hpp"
#include "zorvat/argvane/parsers.hpp"
#include "zorvat/argvane/toml.hpp"

namespace zorvat::argvane::detail {

namespace {

// A name of the file split into the commands its first dotted parts name
// and the rest, the option's name.
struct section_name {
  std::vector<const subcommand*> commands;
  std::string rest;
};

// Every dotted part but the last may name a command, so "remote.add" is the
// option "add" of remote even when remote has a command "add" too.
section_name split(const command_set& tree, const std::string& name) {
  section_name split_name;
  const command_level* level = command_access::level(tree);
  std::size_t start = 0;
  for (std::size_t dot = name.find('.'); dot != std::string::npos; dot = name.find('.', start)) {
    const subcommand* command = find_command(level, name.substr(start, dot - start), false).command;
    if (command == nullptr) break;
    split_name.commands.push_back(command);
    level = command_access::level(*command);
    start = dot + 1;
  }
  split_name.rest = name.substr(start);
  return split_name;
}

std::vector<std::string> own_names(const std::vector<const subcommand*>& commands) {
  std::vector<std::string> names;
  names.reserve(commands.size());
  for (const subcommand* command : commands) names.push_back(command->name());
  return names;
}

void add_named(options_description& names, const options_description& options,
               const std::string& prefix) {
  for (const shared_ptr<option_description>& option : options.options()) {
    if (option->long_name().empty()) continue;
    if (prefix.empty()) {
      names.add(option);
      continue;
    }
    auto renamed = std::make_shared<option_description>(*option);
    renamed->set_name((prefix + option->long_name()).c_str());
    names.add(renamed);
  }
}

}  // namespace

// The one place a program's configuration file is opened and read.
parsed_options read_config_file(const std::string& path, const options_description& names,
                                bool required) {
  std::error_code unreadable;
  if (!required && !std::filesystem::exists(path, unreadable)) return parsed_options(&names);
  // A build without TOML reads every file as before, whatever its name.
  if (ends_with(path, ".toml") && toml_supported()) return parse_toml_file(path, names);
  return parse_config_file(path.c_str(), names);
}

// Each command of the top level admits every name that begins with it and a
// dot; the names after it are checked when the records are sorted, against
// the commands they reach, so the names of the whole tree are never listed.
config_sections::config_sections(const options_description& global, const command_set* commands)
    : global_options(global), tree(commands) {
  add_named(file_names, global, std::string());
  if (tree == nullptr) return;
  for (const std::unique_ptr<subcommand>& command : command_access::commands(*tree)) {
    file_names.add_options()((command->name() + ".*").c_str(), "");
  }
}

std::vector<std::vector<basic_option<char>>> config_sections::sort(
    parsed_options&& file, const std::vector<const subcommand*>& path) const {
  std::vector<std::vector<basic_option<char>>> levels(path.size() + 1);
  for (basic_option<char>& record : file.records) {
    // A name a global option takes stays global; an ambiguity is the global
    // options' to report.
    if (tree == nullptr || declares(global_options, record.option_key)) {
      levels.front().push_back(std::move(record));
      continue;
    }
    const section_name name = split(*tree, record.option_key);
    const option_description* option =
        name.commands.empty() ? nullptr
                              : name.commands.back()->options().find_nothrow(name.rest, false);
    if (option == nullptr || option->long_name().empty()) {
      unknown_option failure(record.option_key);
      failure.set_origin(record.origin);
      failure.set_command(own_names(name.commands));
      throw failure;
    }
    const std::size_t depth = name.commands.size();
    if (depth > path.size() || path[depth - 1] != name.commands.back()) continue;
    record.option_key = option->key(name.rest);
    levels[depth].push_back(std::move(record));
  }
  return levels;
}

options_description config_sections::names_up_to(const std::vector<std::string>& level) const {
  options_description names;
  add_named(names, global_options, std::string());
  if (tree == nullptr) return names;
  const command_level* commands = command_access::level(*tree);
  std::string prefix;
  for (const std::string& name : level) {
    const subcommand* command = find_command(commands, name, false).command;
    if (command == nullptr) break;
    prefix += name + ".";
    add_named(names, command->options(), prefix);
    commands = command_access::level(*command);
  }
  return names;
}

}  // namespace zorvat::argvane::detail
