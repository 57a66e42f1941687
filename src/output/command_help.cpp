// The help of a command set and of one of its commands: the options as
// their collection prints them, the positional arguments and the commands
// in the two-column layout, all in one name column.
#include "output/command_help.hpp"

#include <algorithm>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "declare/command_access.hpp"
#include "declare/declaration_access.hpp"
#include "declare/positional_access.hpp"
#include "output/help_layout.hpp"
#include "zorvat/argvane/errors.hpp"
#include "zorvat/argvane/subcommand.hpp"

namespace zorvat::argvane {

namespace detail {

// A name without a declared option still gets a row, with an empty description, but adds nothing
// to `options`. The two lists can therefore differ in length and must not be read in parallel.
argument_rows arguments_of(const options_description& options,
                           const positional_options_description* positional) {
  argument_rows arguments;
  if (positional == nullptr) return arguments;
  for (const positional_argument& argument : positional_access::arguments(*positional)) {
    const option_description* option = options.find_nothrow(argument.name, false);
    std::string shown = shown_argument_name(options, argument.name);
    if (argument.unlimited) shown += "...";
    arguments.rows.push_back({std::move(shown), option != nullptr ? option->description() : ""});
    if (option != nullptr) arguments.options.push_back(option);
  }
  return arguments;
}

std::vector<two_column_row> command_rows(const command_list& commands) {
  std::vector<two_column_row> rows;
  rows.reserve(commands.size());
  for (const std::unique_ptr<subcommand>& command : commands) {
    std::string names = command->name();
    for (const std::string& alias : command->aliases()) names += ", " + alias;
    rows.push_back({std::move(names), command->summary()});
  }
  return rows;
}

namespace {

// Answers whether the options part would have a line to show once the options listed as arguments
// are left out. The caller has to know before printing, since the separating empty line goes out
// first.
bool shows_an_option(const options_description& options,
                     const std::vector<const option_description*>& left_out) {
  return std::any_of(options.options().begin(), options.options().end(),
                     [&left_out](const shared_ptr<option_description>& option) {
                       return is_shown_in_help(*option) &&
                              std::find(left_out.begin(), left_out.end(), option.get()) ==
                                  left_out.end();
                     });
}

}  // namespace

void write_level_help(std::ostream& out, const options_description& options,
                      const positional_options_description* positional,
                      const command_list& commands, bool written) {
  // Holds plain pointers to options that the collection owns, so `options` must stay unchanged
  // until the parts are printed.
  const argument_rows arguments = arguments_of(options, positional);
  const std::vector<two_column_row> commands_shown = command_rows(commands);
  // The widest of the three parts sets the column for all: with widths of 18, 24 and 12, each part
  // is printed with 24.
  const std::size_t name_width =
      std::max({name_column_width(options, arguments.options), name_column_width(arguments.rows),
                name_column_width(commands_shown)});
  const unsigned line_length = declaration_access::line_length(options);
  // Call this only for a part that does have content. With `written` false at the start, the first
  // part gets no empty line and each later one does; with true, the first gets one too. The flag
  // is this function's own copy, so the caller's value does not change.
  const auto part_begins = [&out, &written] {
    if (written) out << '\n';
    written = true;
  };
  if (shows_an_option(options, arguments.options)) {
    part_begins();
    print_options(out, options, arguments.options, name_width);
  }
  if (!arguments.rows.empty()) {
    part_begins();
    print_two_column_section(out, "Arguments", arguments.rows, line_length, name_width);
  }
  if (!commands_shown.empty()) {
    part_begins();
    print_two_column_section(out, "Commands", commands_shown, line_length, name_width);
  }
}

// Walks down one level per element: for {"remote", "add"} it finds "remote" among the commands of
// the set, then "add" among those nested in "remote". When an element fails, `own_names` keeps the
// names found before it.
const subcommand& command_at(const command_set& commands, const std::vector<std::string>& path,
                             std::vector<std::string>& own_names) {
  const command_level* level = command_access::level(commands);
  const subcommand* command = nullptr;
  own_names.clear();
  for (const std::string& name : path) {
    command = find_command(level, name, false).command;
    if (command == nullptr) {
      // The error carries the command names of the level where the search stopped, so a wrong
      // second element is reported with the commands nested in the first.
      throw unknown_command(name, command_names(command_access::commands_of(level)));
    }
    // Stores the command's own name even where the path used an alias, so a title made from these
    // names does not depend on what was typed.
    own_names.push_back(command->name());
    level = command_access::level(*command);
  }
  // Relies on at least one pass through the loop: with an empty path `command` would still be null
  // here.
  return *command;
}

void write_command_title(std::ostream& out, const std::string& program,
                         const std::vector<std::string>& path, const subcommand& command) {
  out << program;
  for (const std::string& name : path) out << ' ' << name;
  if (!command.summary().empty()) out << ": " << command.summary();
  out << '\n';
}

}  // namespace detail

// Passes no positional arguments, so the Arguments part is left out, and false because nothing has
// been written before the first part.
std::ostream& operator<<(std::ostream& out, const command_set& commands) {
  detail::write_level_help(out, commands.options(), nullptr,
                           detail::command_access::commands(commands), false);
  return out;
}

std::string command_set::help_for(const std::vector<std::string>& path) const {
  std::ostringstream out;
  // The empty path stands for the set itself and gives the same text as operator<<. It has to be
  // handled before command_at(), which needs at least one element.
  if (path.empty()) {
    out << *this;
    return out.str();
  }
  std::vector<std::string> names;
  // Fills `names`, which the title below prints in place of `path`; an unknown element throws
  // here, before any text is made.
  const subcommand& command = detail::command_at(*this, path, names);
  detail::write_command_title(out, program_name, names, command);
  // True because the title line is already out, so an empty line sets off the first part from it.
  detail::write_level_help(out, command.options(), &command.positional(),
                           detail::command_access::nested(command), true);
  return out.str();
}

}  // namespace zorvat::argvane
