// The levels of a program as program::run shows them: the automatic help
// and version options in front of a level's own, its usage line and its
// help text.
#include "program/program_levels.hpp"

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "declare/declaration_access.hpp"
#include "output/command_help.hpp"
#include "output/usage_line.hpp"
#include "zorvat/argvane/errors.hpp"

namespace zorvat::argvane::detail {

namespace {

// The option is built in a temporary description; the returned shared_ptr keeps it alive after
// `made` is gone.
shared_ptr<option_description> switch_option(const char* name, const char* description) {
  options_description made;
  made.add_options()(name, description);
  return made.options().front();
}

// The automatic options that `own` leaves room for, then every addition of
// `own` as it was made: its options, and its groups as groups.
options_description shown_options(const options_description& own, const automatic_options& added,
                                  bool top) {
  // Caption, line length and group alignment are carried over so that the help is laid out as the
  // level's own description asks.
  options_description shown(declaration_access::caption(own), declaration_access::line_length(own));
  if (declaration_access::aligns_groups(own)) shown.align_groups();
  if (added.help && !declares(own, "help")) {
    // A level that declares "host,h" keeps -h for itself and gets --help without a short name.
    shown.add(switch_option(declares(own, "-h") ? "help" : "help,h", "show this help and exit"));
  }
  if (top && !added.version.empty() && !declares(own, "version")) {
    shown.add(switch_option("version", "print the version and exit"));
  }
  // Walks the entries, not the flat option list, so options and groups keep the order they were
  // added in; an entry without an option holds a group.
  for (const declaration_access::entry& held : declaration_access::entries(own)) {
    if (held.option) {
      shown.add(held.option);
    } else {
      shown.add(*held.group);
    }
  }
  return shown;
}

// "tool" with the path {"remote", "add"} gives "tool remote add"; an empty path gives the name
// alone.
std::string joined(const std::string& name, const std::vector<std::string>& path) {
  std::string text = name;
  for (const std::string& command : path) text += " " + command;
  return text;
}

}  // namespace

bool declares(const options_description& options, const std::string& name) {
  try {
    return options.find_nothrow(name, false) != nullptr;
  } catch (const ambiguous_option&) {
    return true;
  }
}

// Keeps pointers to `options` and `positional`, so both must outlive the level. The command
// pointers stay null, which is how the other methods recognise a flat program.
program_level::program_level(const options_description& options,
                             const positional_options_description* positional,
                             const automatic_options& added)
    : own_options(&options),
      shown_options(detail::shown_options(options, added, true)),
      positional_names(positional) {}

// own_options must stay declared before shown_options, whose initializer reads through it. Only
// the top level, with a null `command`, can get the version option.
program_level::program_level(const command_set& commands, const subcommand* command,
                             const automatic_options& added)
    : own_options(command != nullptr ? &command->options() : &commands.options()),
      shown_options(detail::shown_options(*own_options, added, command == nullptr)),
      positional_names(command != nullptr ? &command->positional() : nullptr),
      command_tree(&commands),
      level_command(command) {}

const command_list& program_level::commands() const {
  return command_access::commands_of(nested_level());
}

// The command is tested first because a command's level has command_tree set as well; the other
// order would give it the top level's commands.
const command_level* program_level::nested_level() const {
  if (level_command != nullptr) return command_access::level(*level_command);
  if (command_tree != nullptr) return command_access::level(*command_tree);
  return nullptr;
}

std::string program_level::usage(const std::string& name, const std::vector<std::string>& path,
                                 bool command_optional) const {
  std::string last_part;
  if (!commands().empty())
    last_part = command_optional ? "[COMMAND [ARGS]...]" : "COMMAND [ARGS]...";
  // A level with commands takes no positional arguments of its own.
  const positional_options_description* arguments = commands().empty() ? positional_names : nullptr;
  return usage_line(joined(name, path), shown_options, arguments, last_part, 80);
}

void program_level::write_help(std::ostream& out, const std::vector<std::string>& path) const {
  if (level_command == nullptr) {
    write_level_help(out, shown_options, positional_names, commands(), false);
    return;
  }
  // level_command is non-null only through the constructor that also sets command_tree, so the
  // tree can be dereferenced here.
  write_command_title(out, command_tree->program(), path, *level_command);
  write_level_help(out, shown_options, positional_names, commands(), true);
}

// top_level is built from added_options, since `added` has been moved from by then; the member
// order in the class ensures this.
program_levels::program_levels(const command_set& commands, automatic_options added)
    : command_tree(commands),
      added_options(std::move(added)),
      top_level(std::make_unique<program_level>(commands, nullptr, added_options)) {}

const program_level& program_levels::of(const subcommand* command) {
  if (command == nullptr) return *top_level;
  // A first lookup inserts a null pointer, filled below. Holding levels by unique_ptr keeps their
  // addresses fixed when the map rehashes, which program_run relies on as it stores pointers to
  // them.
  std::unique_ptr<program_level>& level = command_levels[command];
  if (!level) level = std::make_unique<program_level>(command_tree, command, added_options);
  return *level;
}

}  // namespace zorvat::argvane::detail
