// parse_command_line against a command set: the global options, the choice
// of the command at each level, and the description that covers every
// option of the chosen path.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "declare/command_access.hpp"
#include "declare/declaration_access.hpp"
#include "parse/style_rules.hpp"
#include "text/text_helpers.hpp"
#include "zorvat/argvane/command_line_style.hpp"
#include "zorvat/argvane/errors.hpp"
#include "zorvat/argvane/origin.hpp"
#include "zorvat/argvane/parsers.hpp"
#include "zorvat/argvane/subcommand.hpp"

namespace zorvat::argvane {

namespace {

using detail::command_access;
using detail::command_list;

// The command `token` names among `commands`: the one of that exact name;
// otherwise, with `prefix_allowed`, the only one whose name begins with it
// (an empty token begins no name). `argument` is the token's place on the
// command line, for the errors.
const subcommand& select_command(const command_list& commands, const std::string& token,
                                 bool prefix_allowed, int argument) {
  const subcommand* first_candidate = nullptr;
  std::vector<std::string> candidates;
  for (const std::unique_ptr<subcommand>& command : commands) {
    if (command->name() == token) return *command;
    if (prefix_allowed && !token.empty() && detail::begins_with(command->name(), token)) {
      if (first_candidate == nullptr) first_candidate = command.get();
      candidates.push_back(command->name());
    }
  }
  if (candidates.size() == 1) return *first_candidate;
  if (candidates.empty()) {
    unknown_command failure(token, detail::command_names(commands));
    failure.set_origin(value_origin::command_line(argument));
    throw failure;
  }
  ambiguous_option failure(token, candidates, ambiguous_option::alternative_kind::command_names);
  failure.set_origin(value_origin::command_line(argument));
  throw failure;
}

// Whether store() could no longer tell `option` from an option in `kept`:
// one of them answers to the name the other's values are stored under (its
// long name, or the short name of an option that has none).
bool shares_a_name(const option_description& option, const options_description& kept) {
  const std::string& long_name = option.long_name();
  const std::string& short_name = detail::declaration_access::short_form(option);
  try {
    if (kept.find_nothrow(long_name.empty() ? short_name : long_name, false) != nullptr) {
      return true;
    }
    if (!short_name.empty()) {
      const option_description* same_short = kept.find_nothrow(short_name, false);
      if (same_short != nullptr && same_short->long_name().empty()) return true;
    }
  } catch (const ambiguous_option&) {
    return true;
  }
  if (!detail::is_wildcard(long_name)) return false;
  const auto matched = [&option](const shared_ptr<option_description>& other) {
    const std::string& other_name = other->long_name();
    return option.match(
        other_name.empty() ? detail::declaration_access::short_form(*other) : other_name, false);
  };
  return std::any_of(kept.options().begin(), kept.options().end(), matched);
}

// Every option of the commands on `path`, the deepest command's first; an
// option of a shallower command that shares a name with one taken already
// is left out, so the deeper declaration is the one used for that name.
std::shared_ptr<const options_description> path_description(
    const std::vector<const subcommand*>& path) {
  auto merged = std::make_shared<options_description>();
  for (auto level = path.rbegin(); level != path.rend(); ++level) {
    const bool deepest = level == path.rbegin();
    for (const shared_ptr<option_description>& option : (*level)->options().options()) {
      if (deepest || !shares_a_name(*option, *merged)) merged->add(option);
    }
  }
  return merged;
}

// Parses `tokens` with the options of `command`: up to its first positional
// token when it has nested commands, else all of them, with its positional
// description. `tokens` begin after the first `skipped` command-line
// arguments; an error that names an argument of `tokens` by its place among
// them is made to name it by its place on the whole command line.
parsed_options parse_level(const std::vector<std::string>& tokens, const subcommand& command,
                           int style, int skipped) {
  command_line_parser parser(tokens);
  parser.options(command.options()).style(style);
  if (command_access::nested(command).empty()) {
    parser.positional(command.positional());
  } else {
    parser.stop_at_first_positional();
  }
  try {
    return parser.run();
  } catch (error& failure) {
    const value_origin& origin = failure.origin();
    if (origin.kind() == source_kind::command_line && origin.source_name().empty() &&
        origin.location() > 0) {
      failure.set_origin(value_origin::command_line(origin.location() + skipped));
    }
    throw;
  }
}

}  // namespace

// Each level is parsed by a command-line parser of its own, which stops at
// the level's first positional token; the tokens it leaves are always the
// tail of the command line, so a token's argument number follows from how
// many are left. Each level copies the tokens after it once: the work is the
// number of tokens times the depth of the path.
command_parse_result parse_command_line(int argc, const char* const argv[],
                                        const command_set& commands, int style) {
  const std::vector<std::string> tokens = detail::tokens_after_program_name(argc, argv);
  const int effective_style =
      style == 0 ? static_cast<int>(command_line_style::common_style) : style;
  const bool prefix_allowed = (effective_style & command_line_style::name_prefix_matching) != 0;

  command_parse_result result;
  result.global = command_line_parser(tokens)
                      .options(commands.options())
                      .style(style)
                      .stop_at_first_positional()
                      .run();
  std::vector<std::string> rest;
  rest.swap(result.global.unparsed_tokens);

  const command_list* level = &command_access::commands(commands);
  std::vector<const subcommand*> path;
  while (!rest.empty()) {
    const int argument = static_cast<int>(tokens.size() - rest.size() + 1);
    const subcommand& chosen = select_command(*level, rest.front(), prefix_allowed, argument);
    path.push_back(&chosen);
    result.command.push_back(chosen.name());
    rest.erase(rest.begin());
    parsed_options parsed = parse_level(rest, chosen, style, argument);
    for (basic_option<char>& record : parsed.records) {
      // The level's parser numbered its tokens from 1; on the whole command
      // line they stand after the `argument` arguments before them.
      if (record.origin.kind() == source_kind::command_line && record.origin.location() > 0) {
        record.origin = value_origin::command_line(record.origin.location() + argument);
      }
      result.command_options.records.push_back(std::move(record));
    }
    rest.swap(parsed.unparsed_tokens);
    level = &command_access::nested(chosen);
  }
  result.command_description = path_description(path);
  result.command_options.source_description = result.command_description.get();
  return result;
}

}  // namespace zorvat::argvane
