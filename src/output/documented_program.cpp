// Gathers what the documents of a program show, level by level, from the
// same helpers as the help text and the usage line.
#include "output/documented_program.hpp"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "declare/command_access.hpp"
#include "declare/declaration_access.hpp"
#include "output/command_help.hpp"
#include "output/usage_line.hpp"
#include "zorvat/argvane/detail/value_declaration.hpp"

namespace zorvat::argvane::detail {

namespace {

// The usage lines of documents are not wrapped for a terminal; usage()'s
// own width keeps the Markdown code block as the program prints it.
constexpr unsigned usage_line_length = 80;

std::string joined(const std::string& name, const std::vector<std::string>& path) {
  std::string text = name;
  for (const std::string& command : path) text += " " + command;
  return text;
}

// The sections, arguments and environment variables of one level's
// options, and its usage line.
void document_options(documented_program& program, documented_level& level,
                      const options_description& options,
                      const positional_options_description* positional,
                      const std::string& last_part) {
  const argument_rows arguments = arguments_of(options, positional);
  for (const help_section& shown : help_sections(options, arguments.options, 0)) {
    documented_section section{declaration_access::caption(*shown.collection), shown.depth, {}};
    for (const option_description* option : shown.options) {
      section.options.push_back(
          {help_names(*option), help_parameter(*option), help_description(*option)});
      const value_declaration* declared = declaration_access::declaration(*option);
      if (declared != nullptr && !declared->environment_variable.empty()) {
        program.environment.push_back({declared->environment_variable,
                                       level.path.empty() ? "" : level.name, help_names(*option),
                                       option->description()});
      }
    }
    level.sections.push_back(std::move(section));
  }
  level.arguments = arguments.rows;
  // A level with commands takes no positional arguments of its own.
  const positional_options_description* shown_positional = last_part.empty() ? positional : nullptr;
  level.usage = usage_line(level.name, options, shown_positional, last_part, usage_line_length);
  level.usage_parts = usage_parts(options, shown_positional, last_part);
}

// A command on the walk: the list it stands in and the next place in it.
struct open_list {
  const command_list* commands;
  std::size_t next;
};

void document_command(documented_program& program, const subcommand& command,
                      std::vector<std::string> path) {
  documented_level level;
  level.name = joined(program.name, path);
  level.path = std::move(path);
  level.summary = command.summary();
  level.aliases = command.aliases();
  const command_list& nested = command_access::nested(command);
  document_options(program, level, command.options(), &command.positional(),
                   nested.empty() ? "" : "COMMAND [ARGS]...");
  level.commands = command_rows(nested);
  program.levels.push_back(std::move(level));
}

}  // namespace

documented_program document_program(const std::string& program, const options_description& options,
                                    const positional_options_description* positional) {
  documented_program documented{program, {}, {}};
  documented.levels.emplace_back();
  documented.levels.back().name = program;
  document_options(documented, documented.levels.back(), options, positional, "");
  return documented;
}

documented_program document_program(const command_set& commands) {
  documented_program documented{commands.program(), {}, {}};
  const command_list& top = command_access::commands(commands);
  documented.levels.emplace_back();
  documented.levels.back().name = commands.program();
  document_options(documented, documented.levels.back(), commands.options(), nullptr,
                   top.empty() ? "" : "COMMAND [ARGS]...");
  documented.levels.back().commands = command_rows(top);
  // Invariant: `path` holds the names of the commands whose lists are open
  // below the top one, so the command at the top of the stack has the path
  // `path` + its own name.
  std::vector<open_list> open{{&top, 0}};
  std::vector<std::string> path;
  while (!open.empty()) {
    open_list& current = open.back();
    if (current.next == current.commands->size()) {
      open.pop_back();
      if (!path.empty()) path.pop_back();
      continue;
    }
    const subcommand& command = *(*current.commands)[current.next++];
    path.push_back(command.name());
    document_command(documented, command, path);
    open.push_back({&command_access::nested(command), 0});
  }
  return documented;
}

}  // namespace zorvat::argvane::detail
