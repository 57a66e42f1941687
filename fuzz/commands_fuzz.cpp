// Fuzzes command sets: declarations and a command line from the input
// (fuzz_scene.hpp: commands nested to any depth, aliases, options of every
// kind at every level, positionals, global_options_anywhere, any style),
// parsed by parse_command_line(argc, argv, commands, style); then the
// records stored and notified, and the help, usage and diagnostics of the
// levels involved.
// Input layout: a scene (fuzz_scene.hpp); its `arg` statements are the
// command line.
// Properties:
// - the path is chosen as the rules say: at each level the token that names
//   the next command (found by parsing every prefix of the command line:
//   the path grows by one exactly at such a token) is an exact name or alias
//   of the chosen command, or (with name_prefix_matching) a prefix of names
//   of it alone; the result names commands by their own names;
// - an accepted path parses again to the same result with each command
//   token replaced by the command's own name;
// - an unknown command names the token at its origin, at the level error::
//   command() names, with that level's commands as known_commands; an
//   ambiguous prefix lists exactly the commands it begins; every error's
//   command() is a path of declared commands;
// - both parts of the result stored with store(const&) and store(&&) give
//   equal maps; notify() reports only broken constraints and, when the
//   stores succeeded, leaves none broken and writes every variable;
// - help_for(path) for every prefix of the path (by names and by aliases
//   alike) starts with "PROGRAM PATH: SUMMARY" (without ": " for an empty
//   summary); help_for({}) is what
//   operator<< writes; an unknown name throws unknown_command for it;
// - diagnostic() of every error, suggest_options for unknown names, and
//   usage() of every level reached, as fuzz_reports.hpp checks them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz_reports.hpp"
#include "fuzz_scene.hpp"
#include "fuzz_support.hpp"
#include "zorvat/argvane.hpp"

namespace po = zorvat::argvane;
using argvane_fuzz::check;

namespace {

// The commands of each level, as the scene declared them.
struct command_tree {
  explicit command_tree(const argvane_fuzz::scene& given, const argvane_fuzz::built_program& built)
      : program(built), children(built.command_of.size()) {
    for (std::size_t index = 1; index < built.command_of.size(); ++index) {
      if (built.command_of[index] == nullptr) continue;
      children[static_cast<std::size_t>(given.commands[index - 1].parent)].push_back(index);
    }
  }

  const po::subcommand& command(std::size_t index) const { return *program.command_of[index]; }

  std::vector<std::string> names_at(std::size_t level) const {
    std::vector<std::string> names;
    for (const std::size_t child : children[level]) names.push_back(command(child).name());
    return names;
  }

  // The command `token` selects at `level`: an exact name or alias, else
  // the one command whose names it begins; `candidates` lists the commands
  // it begins when there are several.
  std::optional<std::size_t> choose(std::size_t level, const std::string& token,
                                    bool prefix_allowed,
                                    std::vector<std::string>& candidates) const {
    for (const std::size_t child : children[level]) {
      if (answers_to(child, token, false)) return child;
    }
    if (!prefix_allowed || token.empty()) return std::nullopt;
    std::vector<std::size_t> begun;
    for (const std::size_t child : children[level]) {
      if (answers_to(child, token, true)) begun.push_back(child);
    }
    if (begun.size() == 1) return begun.front();
    for (const std::size_t child : begun) candidates.push_back(command(child).name());
    return std::nullopt;
  }

  bool answers_to(std::size_t index, const std::string& token, bool as_prefix) const {
    const auto fits = [&](const std::string& name) {
      return as_prefix ? name.compare(0, token.size(), token) == 0 : name == token;
    };
    const auto& aliases = command(index).aliases();
    return fits(command(index).name()) || std::any_of(aliases.begin(), aliases.end(), fits);
  }

  // The level `path` names by the commands' own names; nullopt when it
  // names none.
  std::optional<std::size_t> level_of(const std::vector<std::string>& path) const {
    std::size_t level = 0;
    for (const std::string& name : path) {
      std::optional<std::size_t> next;
      for (const std::size_t child : children[level]) {
        if (command(child).name() == name) next = child;
      }
      if (!next) return std::nullopt;
      level = *next;
    }
    return level;
  }

  const argvane_fuzz::built_program& program;
  std::vector<std::vector<std::size_t>> children;
};

bool prefix_matching(int style) {
  const int effective = style == 0 ? po::command_line_style::common_style : style;
  return (effective & po::command_line_style::name_prefix_matching) != 0;
}

// One parse of `arguments`; nullopt when it failed (the error checked).
std::optional<po::command_parse_result> parse(const argvane_fuzz::scene& given,
                                              const std::vector<std::string>& arguments,
                                              const command_tree& tree, bool check_errors);

void check_unknown_command(const po::unknown_command& failure, const command_tree& tree,
                           const std::vector<std::string>& arguments, std::size_t level) {
  check(failure.known_commands == tree.names_at(level),
        "unknown_command lists the commands of its level");
  const int argument = failure.origin().location();
  check(failure.origin().kind() == po::source_kind::command_line && argument >= 1 &&
            static_cast<std::size_t>(argument) <= arguments.size() &&
            arguments[static_cast<std::size_t>(argument) - 1] == failure.command_name,
        "unknown_command names the token at its origin");
  check(std::string(failure.what()) == "unknown command '" + failure.command_name + "'",
        "unknown_command's text");
}

void check_parse_error(const po::error& failure, const argvane_fuzz::scene& given,
                       const std::vector<std::string>& arguments, const command_tree& tree) {
  const std::optional<std::size_t> level = tree.level_of(failure.command());
  check(level.has_value(), "error::command() names declared commands");
  const po::options_description& options = tree.program.options_at(*level);
  argvane_fuzz::check_diagnostic(failure, &options);
  std::vector<std::string> candidates;
  if (const auto* unknown = dynamic_cast<const po::unknown_command*>(&failure)) {
    check_unknown_command(*unknown, tree, arguments, *level);
    check(!tree.choose(*level, unknown->command_name, prefix_matching(given.style), candidates) &&
              candidates.empty(),
          "an unknown command selects no command");
  }
  const auto* ambiguous = dynamic_cast<const po::ambiguous_option*>(&failure);
  if (ambiguous != nullptr &&
      ambiguous->alternatives_kind() == po::ambiguous_option::alternative_kind::command_names) {
    const std::string& token = arguments[static_cast<std::size_t>(failure.origin().location()) - 1];
    check(!tree.choose(*level, token, prefix_matching(given.style), candidates) &&
              candidates == ambiguous->alternative_keys,
          "an ambiguous command prefix lists the commands it begins");
  }
}

std::optional<po::command_parse_result> parse(const argvane_fuzz::scene& given,
                                              const std::vector<std::string>& arguments,
                                              const command_tree& tree, bool check_errors) {
  const argvane_fuzz::argument_vector argv(given.program, arguments);
  try {
    return po::parse_command_line(argv.argc(), argv.argv(), tree.program.commands, given.style);
  } catch (const po::error& failure) {
    if (check_errors) check_parse_error(failure, given, arguments, tree);
  } catch (const std::exception& failure) {
    argvane_fuzz::check_documented(failure, argvane_fuzz::empty_callable::impossible);
  }
  return std::nullopt;
}

// The arguments that named the commands of the path: where parsing the
// arguments up to one of them makes the path one longer than any shorter
// prefix did.
std::vector<std::size_t> command_tokens(const argvane_fuzz::scene& given, const command_tree& tree,
                                        std::size_t path_length) {
  std::vector<std::size_t> positions;
  std::vector<std::string> prefix;
  for (std::size_t index = 0; index < given.arguments.size(); ++index) {
    prefix.push_back(given.arguments[index]);
    const auto read = parse(given, prefix, tree, false);
    if (!read || read->command.size() <= positions.size()) continue;
    check(read->command.size() == positions.size() + 1, "one token names one command");
    positions.push_back(index);
  }
  check(positions.size() == path_length, "every command of the path was named by a token");
  return positions;
}

// A name argv can hold and the parser reads as a command wherever one is
// expected.
bool reads_as_command(const std::string& name) {
  return !name.empty() && name.front() != '-' && name.front() != '/' &&
         name.find('\0') == std::string::npos;
}

void check_path(const argvane_fuzz::scene& given, const command_tree& tree,
                const po::command_parse_result& result) {
  const std::vector<std::size_t> positions = command_tokens(given, tree, result.command.size());
  std::vector<std::string> canonical = given.arguments;
  std::size_t level = 0;
  bool retypable = true;
  for (std::size_t depth = 0; depth < positions.size(); ++depth) {
    std::vector<std::string> candidates;
    const std::optional<std::size_t> chosen = tree.choose(level, given.arguments[positions[depth]],
                                                          prefix_matching(given.style), candidates);
    check(chosen.has_value() && tree.command(*chosen).name() == result.command[depth],
          "the token selects the command the path names");
    level = *chosen;
    canonical[positions[depth]] = result.command[depth];
    retypable = retypable && reads_as_command(result.command[depth]);
  }
  if (!retypable) return;
  const auto again = parse(given, canonical, tree, false);
  check(again.has_value(), "the path typed by the commands' own names parses");
  check(again->command == result.command, "the path typed by its own names is the same path");
  check(argvane_fuzz::same_records_and_origins(again->global.records, result.global.records),
        "the path typed by its own names gives the same global records");
  check(argvane_fuzz::same_records_and_origins(again->command_options.records,
                                               result.command_options.records),
        "the path typed by its own names gives the same command records");
}

std::string expected_help_head(const argvane_fuzz::scene& given, const command_tree& tree,
                               const std::vector<std::string>& path) {
  std::string head = given.program;
  for (const std::string& name : path) head += " " + name;
  const std::string& summary = tree.command(*tree.level_of(path)).summary();
  return head + (summary.empty() ? "" : ": " + summary) + "\n";
}

// help_for every prefix of `path`, by names and by the first alias of each.
void check_help(const argvane_fuzz::scene& given, const command_tree& tree,
                const std::vector<std::string>& path) {
  std::ostringstream whole;
  whole << tree.program.commands;
  const std::string top = tree.program.commands.help_for({});
  check(top == whole.str(), "help_for({}) is what operator<< writes");
  std::vector<std::string> named;
  std::vector<std::string> aliased;
  std::size_t level = 0;
  for (const std::string& name : path) {
    named.push_back(name);
    level = *tree.level_of(named);
    const auto& aliases = tree.command(level).aliases();
    aliased.push_back(aliases.empty() ? name : aliases.front());
    const std::string help = tree.program.commands.help_for(named);
    const std::string head = expected_help_head(given, tree, named);
    check(help.compare(0, head.size(), head) == 0, "help_for starts with 'PROGRAM PATH: SUMMARY'");
    check(tree.program.commands.help_for(aliased) == help, "help_for reads aliases as names");
  }
  // A name no command of the level has.
  std::vector<std::string> unknown = named;
  std::string unused = "\x01?";
  std::vector<std::string> candidates;
  while (tree.choose(level, unused, false, candidates)) unused += '?';
  unknown.push_back(unused);
  try {
    tree.program.commands.help_for(unknown);
    check(false, "help_for throws for an unknown name");
  } catch (const po::unknown_command& failure) {
    check(failure.command_name == unknown.back(), "help_for's unknown_command names the name");
    check(failure.known_commands == tree.names_at(level), "help_for lists the level's commands");
  }
}

void store_and_notify(const argvane_fuzz::built_program& built, const command_tree& tree,
                      const po::command_parse_result& result) {
  po::variables_map global;
  po::variables_map global_moved;
  const bool global_stored = argvane_fuzz::store_both_ways(result.global, global, global_moved);
  argvane_fuzz::notify_and_check(global, built.commands.options(), built.targets, global_stored,
                                 built.one_of_of[0]);
  po::variables_map command;
  po::variables_map command_moved;
  const bool command_stored =
      argvane_fuzz::store_both_ways(result.command_options, command, command_moved);
  argvane_fuzz::notify_and_check(
      command, *result.command_description, built.targets, command_stored,
      result.command.empty() ? std::vector<std::vector<std::string>>()
                             : built.one_of_of[*tree.level_of(result.command)]);
}

void check_usage_of_levels(const argvane_fuzz::scene& given, const command_tree& tree,
                           const std::vector<std::string>& path) {
  std::vector<std::string> named;
  argvane_fuzz::check_usage(given.program, tree.program.options_at(0), nullptr, given.line_length);
  for (const std::string& name : path) {
    named.push_back(name);
    const std::size_t level = *tree.level_of(named);
    argvane_fuzz::check_usage(given.program + " " + name, tree.program.options_at(level),
                              &tree.program.positional_at(level), given.line_length);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const argvane_fuzz::scene given = argvane_fuzz::read_scene(data, size);
  const auto built = argvane_fuzz::build_program(given);
  const command_tree tree(given, *built);
  const auto result = parse(given, given.arguments, tree, true);
  std::vector<std::string> path;
  if (result) {
    check(result->global.source_description == &built->commands.options(),
          "the global records refer to the set's options");
    check(result->command_options.source_description == result->command_description.get(),
          "the command records refer to the path's description");
    check(tree.level_of(result->command).has_value(), "the path names declared commands");
    check_path(given, tree, *result);
    store_and_notify(*built, tree, *result);
    path = result->command;
  }
  argvane_fuzz::documented_outcome([&] { check_help(given, tree, path); });
  argvane_fuzz::documented_outcome([&] { check_usage_of_levels(given, tree, path); });
  return 0;
}
