// The zsh completion script: one function per command, each handing its
// options and positional arguments to _arguments, and the subcommands of a
// command to _describe. The file works both ways zsh loads completions:
// autoloaded from $fpath as _PROGRAM, and sourced after compinit.
#include <algorithm>
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "completion/completion_model.hpp"
#include "completion/completion_text.hpp"

namespace zorvat::argvane::detail {

namespace {

// A name in an _arguments definition, written as the word zsh itself
// inserts for it: a backslash before each character that its quoting of a
// completed word escapes, and before ':', which ends the name. zsh compares
// the name, backslashes and all (only "\:" loses its backslash), with the
// word on the command line as typed, so escaping any other character (a
// '-', say) would keep it from ever seeing the option as given.
std::string argument_name(const std::string& name) {
  static constexpr std::string_view quoted = " \t\\'\"`$#^*()|{}[]<>?;&!:";
  std::string escaped;
  for (const char character : name) {
    if (quoted.find(character) != std::string_view::npos) escaped += '\\';
    escaped += character;
  }
  return escaped;
}

// zsh reads a '-' or '+' that ends a name right before the help text's '['
// as the mark of an argument in the same word, and a backslash before it
// stays part of the name: a switch whose name ends so is written without its
// help text, so that it is still known when given.
bool help_fits_after(const std::string& name) { return name.back() != '-' && name.back() != '+'; }

// `text` with a backslash before each backslash and each of `specials`.
std::string escaped(const std::string& text, const std::string& specials) {
  std::string result;
  for (const char character : text) {
    if (character == '\\' || specials.find(character) != std::string::npos) result += '\\';
    result += character;
  }
  return result;
}

// The action that completes a value; `choices` numbers the lists of choices.
std::string action_of(const completion_value& value, std::vector<const completion_value*>& choices,
                      const std::string& function_name) {
  if (!value.choices.empty()) {
    choices.push_back(&value);
    return "{" + function_name + "__choices " + std::to_string(choices.size() - 1) + "}";
  }
  switch (value.kind) {
    case value_kind::none:
      return " ";  // a message and nothing to complete
    case value_kind::file:
      return "_files";
    case value_kind::directory:
      return "_files -/";
    case value_kind::command:
      return "_command_names -e";
    case value_kind::hostname:
      return "_hosts";
    case value_kind::user:
      return "_users";
  }
  return " ";
}

// The action of a positional argument: the action of its value, but only
// where the word does not begin with a dash before a "--" (the program reads
// an option there).
std::string argument_action(const completion_value& value,
                            std::vector<const completion_value*>& choices,
                            const std::string& function_name) {
  std::string action = action_of(value, choices, function_name);
  if (action == " ") return action;
  const std::string call = action.front() == '{' ? action.substr(1, action.size() - 2) : action;
  return "{" + function_name + "__argument " + call + "}";
}

// The _arguments definitions of one option, one for each of its names. An
// option that may not repeat excludes both its names once either is given;
// one that may is marked with "*". An option with an implicit value has an
// optional argument, only in its own word ("--name=-", "-x-").
std::vector<std::string> option_definitions(const completion_option& option,
                                            const std::string& action) {
  std::vector<std::string> names;
  if (!option.short_name.empty()) names.push_back("-" + argument_name(option.short_name));
  if (!option.long_name.empty()) names.push_back("--" + argument_name(option.long_name));
  std::string lead = option.repeatable ? "*" : "";
  if (!option.repeatable && names.size() == 2) lead = "(" + names[0] + " " + names[1] + ")";
  const bool help_fits = std::all_of(names.begin(), names.end(), [&](const std::string& name) {
    return option.takes_value || help_fits_after(name);
  });
  const std::string help =
      option.help.empty() || !help_fits ? "" : "[" + escaped(option.help, "]") + "]";
  const std::string message = option.long_name.empty() ? option.short_name : option.long_name;
  const std::string colon = option.value_attached ? "::" : ":";
  const std::string argument =
      option.takes_value ? colon + escaped(message, ":") + ":" + action : "";
  std::vector<std::string> definitions;
  for (const std::string& name : names) {
    const bool is_short = name.compare(0, 2, "--") != 0;
    std::string attach;
    if (option.takes_value) attach = is_short ? "+" : "=";
    if (option.takes_value && option.value_attached) attach = is_short ? "-" : "=-";
    std::string definition = lead;
    definition.append(name).append(attach).append(help).append(argument);
    definitions.push_back(std::move(definition));
  }
  return definitions;
}

void write_dispatch(std::ostream& out, const numbered_command& numbered,
                    const std::vector<numbered_command>& commands,
                    const std::string& function_name) {
  out << "  case $state in\n    (command)\n      local -a subcommands=(";
  std::string names;
  std::string numbers;
  for (const std::size_t subcommand : numbered.subcommands) {
    const completion_command& command = *commands[subcommand].command;
    std::vector<std::string> command_names{command.name};
    command_names.insert(command_names.end(), command.aliases.begin(), command.aliases.end());
    for (const std::string& name : command_names) {
      const std::string separator = names.empty() ? "" : " ";
      out << separator << quoted_for_sh(escaped(name, ":") + ":" + escaped(command.summary, ""));
      names += separator + quoted_for_sh(name);
      numbers += separator + std::to_string(subcommand);
    }
  }
  out << ")\n"
      << "      # No word after a \"--\" names a subcommand.\n"
      << "      local -a before=(\"${(@)words[1,CURRENT-1]}\")\n"
      << "      if (( ! ${before[(Ie)--]} )); then\n"
      << "        _describe -t commands command subcommands && ret=0\n"
      << "      fi\n"
      << "      ;;\n"
      << "    (argument)\n"
      << "      # The subcommand the word names, or the only one whose names it begins.\n"
      << "      local -a names=(" << names << ") numbers=(" << numbers << ") found\n"
      << "      local word=${(Q)words[1]} index at\n"
      << "      index=${names[(Ie)$word]}\n"
      << "      if (( ! index )); then\n"
      << "        for at in {1..$#names}; do\n"
      << "          [[ $names[at] == $word* ]] && found+=($numbers[at])\n"
      << "        done\n"
      << "        found=(${(u)found})\n"
      << "        (( $#found != 1 )) || index=${numbers[(Ie)$found[1]]}\n"
      << "      fi\n"
      << "      if (( index )); then\n"
      << "        " << function_name << "__$numbers[index] && ret=0\n"
      << "      fi\n"
      << "      ;;\n"
      << "  esac\n"
      << "  return ret\n";
}

void write_command(std::ostream& out, std::size_t number,
                   const std::vector<numbered_command>& commands,
                   std::vector<const completion_value*>& choices,
                   const std::string& function_name) {
  const numbered_command& numbered = commands[number];
  const completion_command& command = *numbered.command;
  const bool has_subcommands = !numbered.subcommands.empty();
  std::vector<std::string> definitions;
  for (const completion_option& option : command.options) {
    const std::string action =
        option.takes_value ? action_of(option.value, choices, function_name) : "";
    for (std::string& definition : option_definitions(option, action))
      definitions.push_back(std::move(definition));
  }
  if (has_subcommands) {
    definitions.emplace_back("1: :->command");
    definitions.emplace_back("*:: :->argument");
  } else {
    const completion_positionals& positionals = command.positionals;
    for (std::size_t position = 0; position < positionals.listed.size(); ++position) {
      definitions.push_back(std::to_string(position + 1) + ": :" +
                            argument_action(positionals.listed[position], choices, function_name));
    }
    if (positionals.unlimited) {
      definitions.push_back("*: :" + argument_action(positionals.further, choices, function_name));
    }
  }

  out << "# " << (number == 0 ? "The program" : "Subcommand " + command.name) << ".\n"
      << function_name << "__" << number << "() {\n";
  if (has_subcommands) {
    out << "  local curcontext=$curcontext state state_descr line ret=1\n"
        << "  local -A opt_args\n";
  }
  out << "  _arguments " << (has_subcommands ? "-C " : "") << "-S -s -w :";
  for (const std::string& definition : definitions) out << " \\\n    " << quoted_for_sh(definition);
  if (has_subcommands) {
    out << " && ret=0\n";
    write_dispatch(out, numbered, commands, function_name);
  } else {
    out << "\n";
  }
  out << "}\n\n";
}

}  // namespace

void write_zsh_completion(std::ostream& out, const completion_command& program) {
  const std::string function_name = "_argvane_" + function_name_part(program.name);
  const std::vector<numbered_command> commands = number_commands(program);
  out << "#compdef " << program.name << "\n"
      << "# zsh completion for " << program.name << ", written by argvane.\n"
      << "# Save it as _" << program.name << " in a directory of $fpath, or load it\n"
      << "# with: source FILE (after compinit).\n\n";

  std::vector<const completion_value*> choices;
  for (std::size_t number = 0; number < commands.size(); ++number) {
    write_command(out, number, commands, choices, function_name);
  }

  out << "# Runs the completer $@ of a positional argument unless the word begins\n"
      << "# with a dash and no \"--\" came before it.\n"
      << function_name << "__argument() {\n"
      << "  local -a before=(\"${(@)words[1,CURRENT-1]}\")\n"
      << "  if [[ $PREFIX == -* ]] && (( ! ${before[(Ie)--]} )); then\n"
      << "    return 1\n"
      << "  fi\n"
      << "  \"$@\"\n"
      << "}\n\n";
  out << "# The choices of list $1.\n" << function_name << "__choices() {\n  case $1 in\n";
  for (std::size_t number = 0; number < choices.size(); ++number) {
    out << "    (" << number << ") compadd --";
    for (const std::string& choice : choices[number]->choices) out << " " << quoted_for_sh(choice);
    out << " ;;\n";
  }
  out << "  esac\n}\n\n"
      << "# Run by the completion system (autoloaded from $fpath), it completes;\n"
      << "# sourced, it registers the function.\n"
      << "if (( ${+compstate} )); then\n"
      << "  " << function_name << "__0 \"$@\"\n"
      << "elif (( $+functions[compdef] )); then\n"
      << "  compdef " << function_name << "__0 " << quoted_for_sh(program.name) << "\n"
      << "else\n"
      << "  print -ru2 -- " << quoted_for_sh(program.name + " completion: run compinit first")
      << "\n"
      << "fi\n";
}

}  // namespace zorvat::argvane::detail
