// The declarations of commands: subcommand and command_set.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "declare/command_access.hpp"
#include "zorvat/argvane/errors.hpp"
#include "zorvat/argvane/subcommand.hpp"

namespace zorvat::argvane {

namespace {

// Every command is held by its own pointer, so the references handed out
// stay valid while the list grows. A second command of one name could never
// be chosen: it is refused.
subcommand& add_to(detail::command_list& commands, std::string name, std::string summary) {
  for (const std::unique_ptr<subcommand>& command : commands) {
    if (command->name() == name) throw error("command '" + name + "' declared twice");
  }
  commands.push_back(std::make_unique<subcommand>(std::move(name), std::move(summary)));
  return *commands.back();
}

}  // namespace

namespace detail {

std::vector<std::string> command_names(const command_list& commands) {
  std::vector<std::string> names;
  names.reserve(commands.size());
  for (const std::unique_ptr<subcommand>& command : commands) names.push_back(command->name());
  return names;
}

}  // namespace detail

subcommand::subcommand(std::string name, std::string summary)
    : command_name(std::move(name)), summary_text(std::move(summary)), own_options("Options") {}

subcommand::~subcommand() = default;

subcommand& subcommand::add_subcommand(std::string name, std::string summary) {
  return add_to(nested, std::move(name), std::move(summary));
}

command_set::command_set(std::string program)
    : program_name(std::move(program)), global_options("Options") {}

command_set::command_set(command_set&& other) noexcept = default;
command_set& command_set::operator=(command_set&& other) noexcept = default;
command_set::~command_set() = default;

subcommand& command_set::add_subcommand(std::string name, std::string summary) {
  return add_to(commands, std::move(name), std::move(summary));
}

}  // namespace zorvat::argvane
