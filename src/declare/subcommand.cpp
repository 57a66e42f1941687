// The declarations of commands: subcommand and command_set, the name table
// of each level, and the lookup of a command by name, alias or prefix.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "declare/command_access.hpp"
#include "text/text_helpers.hpp"
#include "zorvat/argvane/errors.hpp"
#include "zorvat/argvane/subcommand.hpp"

namespace zorvat::argvane {

namespace {

using detail::command_level;

[[noreturn]] void declared_twice(const std::string& name) {
  throw error("command '" + name + "' declared twice");
}

// Enters `name` for the command at `place`; a name the level has already
// (as a name or an alias) is refused.
void enter_name(command_level& level, const std::string& name, std::size_t place) {
  if (!level.names.emplace(name, place).second) declared_twice(name);
}

// Every command is held by its own pointer, so the references handed out
// stay valid while the list grows. A second command of one name could never
// be chosen: it is refused.
subcommand& add_to(std::unique_ptr<command_level>& level, std::string name, std::string summary) {
  if (!level) level = std::make_unique<command_level>();
  if (level->names.count(name) != 0) declared_twice(name);
  auto command = std::make_unique<subcommand>(std::move(name), std::move(summary));
  detail::command_access::set_parent_level(*command, level.get());
  level->commands.push_back(std::move(command));
  try {
    enter_name(*level, level->commands.back()->name(), level->commands.size() - 1);
  } catch (...) {
    level->commands.pop_back();
    throw;
  }
  return *level->commands.back();
}

// Destroys a level and every level below it without recursion, however
// deep the commands nest: each level's nested levels are taken out of its
// commands before the level goes, so no destructor reaches further down.
void dismantle(std::unique_ptr<command_level> level) noexcept {
  if (!level) return;
  try {
    std::vector<std::unique_ptr<command_level>> pending;
    pending.push_back(std::move(level));
    while (!pending.empty()) {
      std::unique_ptr<command_level> current = std::move(pending.back());
      pending.pop_back();
      for (const std::unique_ptr<subcommand>& command : current->commands) {
        std::unique_ptr<command_level>& below = detail::command_access::nested_level(*command);
        if (below) pending.push_back(std::move(below));
      }
    }
  } catch (...) {
    // Without memory for the list, what is left goes the recursive way.
  }
}

}  // namespace

namespace detail {

const command_list& command_access::commands_of(const command_level* level) {
  static const command_list none;
  return level != nullptr ? level->commands : none;
}

std::vector<std::string> command_names(const command_list& commands) {
  std::vector<std::string> names;
  names.reserve(commands.size());
  for (const std::unique_ptr<subcommand>& command : commands) names.push_back(command->name());
  return names;
}

command_match find_command(const command_level* level, const std::string& token,
                           bool prefix_allowed) {
  command_match match;
  if (level == nullptr) return match;
  const auto exact = level->names.find(token);
  if (exact != level->names.end()) {
    match.command = level->commands[exact->second].get();
    return match;
  }
  if (!prefix_allowed || token.empty()) return match;
  std::vector<std::size_t> places;
  for (auto name = level->names.lower_bound(token);
       name != level->names.end() && begins_with(name->first, token); ++name) {
    places.push_back(name->second);
  }
  std::sort(places.begin(), places.end());
  places.erase(std::unique(places.begin(), places.end()), places.end());
  if (places.size() == 1) {
    match.command = level->commands[places.front()].get();
    return match;
  }
  match.candidates.reserve(places.size());
  for (const std::size_t place : places) match.candidates.push_back(level->commands[place]->name());
  return match;
}

}  // namespace detail

subcommand::subcommand(std::string name, std::string summary)
    : command_name(std::move(name)), summary_text(std::move(summary)), own_options("Options") {}

subcommand::~subcommand() { dismantle(std::move(nested)); }

subcommand& subcommand::add_subcommand(std::string name, std::string summary) {
  return add_to(nested, std::move(name), std::move(summary));
}

subcommand& subcommand::alias(std::string name) {
  if (name == command_name ||
      std::find(alias_names.begin(), alias_names.end(), name) != alias_names.end()) {
    declared_twice(name);
  }
  alias_names.push_back(std::move(name));
  if (parent_level != nullptr) {
    try {
      enter_name(*parent_level, alias_names.back(), parent_level->names.find(command_name)->second);
    } catch (...) {
      alias_names.pop_back();
      throw;
    }
  }
  return *this;
}

command_set::command_set(std::string program)
    : program_name(std::move(program)), global_options("Options") {}

command_set::command_set(command_set&& other) noexcept = default;

command_set& command_set::operator=(command_set&& other) noexcept {
  if (this == &other) return *this;
  dismantle(std::move(commands));
  program_name = std::move(other.program_name);
  global_options = std::move(other.global_options);
  commands = std::move(other.commands);
  options_anywhere = other.options_anywhere;
  return *this;
}

command_set::~command_set() { dismantle(std::move(commands)); }

subcommand& command_set::add_subcommand(std::string name, std::string summary) {
  return add_to(commands, std::move(name), std::move(summary));
}

command_set& command_set::global_options_anywhere() {
  options_anywhere = true;
  return *this;
}

}  // namespace zorvat::argvane
