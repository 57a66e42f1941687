// The help of a command set and of one of its commands: the options as
// their collection prints them and the commands in the two-column layout.
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "declare/command_access.hpp"
#include "declare/declaration_access.hpp"
#include "output/help_layout.hpp"
#include "zorvat/argvane/errors.hpp"
#include "zorvat/argvane/subcommand.hpp"

namespace zorvat::argvane {

namespace {

using detail::command_access;
using detail::command_list;

// Writes the parts that have something to show, an empty line between two:
// the options of `options`, then the "Commands:" section of `commands`,
// wrapped to the options' line length. `written` says whether something
// stands before them already.
void print_level(std::ostream& out, const options_description& options,
                 const command_list& commands, bool written) {
  if (!options.options().empty()) {
    if (written) out << '\n';
    out << options;
    written = true;
  }
  if (commands.empty()) return;
  if (written) out << '\n';
  std::vector<detail::two_column_row> rows;
  rows.reserve(commands.size());
  for (const std::unique_ptr<subcommand>& command : commands) {
    rows.push_back({command->name(), command->summary()});
  }
  detail::print_two_column_section(out, "Commands", rows,
                                   detail::declaration_access::line_length(options));
}

// The command `name` among `commands`, by its exact name.
const subcommand& find_command(const command_list& commands, const std::string& name) {
  for (const std::unique_ptr<subcommand>& command : commands) {
    if (command->name() == name) return *command;
  }
  throw unknown_command(name, detail::command_names(commands));
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const command_set& commands) {
  print_level(out, commands.options(), command_access::commands(commands), false);
  return out;
}

std::string command_set::help_for(const std::vector<std::string>& path) const {
  std::ostringstream out;
  if (path.empty()) {
    out << *this;
    return out.str();
  }
  const command_list* level = &commands;
  const subcommand* command = nullptr;
  for (const std::string& name : path) {
    command = &find_command(*level, name);
    level = &command_access::nested(*command);
  }
  out << program_name;
  for (const std::string& name : path) out << ' ' << name;
  if (!command->summary().empty()) out << ": " << command->summary();
  out << '\n';
  print_level(out, command->options(), *level, true);
  return out.str();
}

}  // namespace zorvat::argvane
