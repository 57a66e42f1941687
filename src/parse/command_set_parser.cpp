// Reading a command line against a command set: the global options, the
// choice of the command at each level, the options of enclosing levels
// where a set accepts them anywhere, and parse_command_line's result with
// the description that covers every option of the chosen path.
#include "parse/command_set_parser.hpp"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "declare/command_access.hpp"
#include "declare/declaration_access.hpp"
#include "expand/response_file_expansion.hpp"
#include "parse/style_rules.hpp"
#include "text/text_helpers.hpp"
#include "zorvat/argvane/command_line_style.hpp"
#include "zorvat/argvane/detail/cmdline.hpp"
#include "zorvat/argvane/errors.hpp"
#include "zorvat/argvane/origin.hpp"
#include "zorvat/argvane/parsers.hpp"
#include "zorvat/argvane/subcommand.hpp"

namespace zorvat::argvane {

namespace detail {

namespace {

// Whether store() could no longer tell `option` from an option in `kept`:
// one of them answers to the name the other's values are stored under (its
// long name, or the short name of an option that has none).
bool shares_a_name(const option_description& option, const options_description& kept) {
  const std::string& long_name = option.long_name();
  const std::string& short_name = declaration_access::short_form(option);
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
  if (!is_wildcard(long_name)) return false;
  const auto matched = [&option](const shared_ptr<option_description>& other) {
    const std::string& other_name = other->long_name();
    return option.match(other_name.empty() ? declaration_access::short_form(*other) : other_name,
                        false);
  };
  return std::any_of(kept.options().begin(), kept.options().end(), matched);
}

// The options one level is read with when the set takes the options of the
// enclosing levels anywhere: the level's own, then those of each enclosing
// level, nearest first, that share no name with one taken already; and the
// level each option belongs to, for sending its records there.
struct reachable_options {
  options_description merged;
  std::unordered_map<const option_description*, std::size_t> owner;
};

void add_reachable(reachable_options& reachable, const options_description& options,
                   std::size_t level, bool own) {
  for (const shared_ptr<option_description>& option : options.options()) {
    if (!own && shares_a_name(*option, reachable.merged)) continue;
    reachable.merged.add(option);
    reachable.owner.emplace(option.get(), level);
  }
}

// Reads the levels of one command line with one engine, whose token list
// each level consumes from where the level before it stopped.
class level_reader {
 public:
  level_reader(std::vector<std::string> tokens, const std::vector<value_origin>& origins,
               const command_set& commands, int style, const level_options& level_options_of)
      : engine(std::move(tokens)),
        token_origins(origins),
        anywhere(command_access::global_options_anywhere(commands)),
        options_of(level_options_of) {
    const int effective = style == 0 ? static_cast<int>(command_line_style::common_style) : style;
    prefix_allowed = (effective & command_line_style::name_prefix_matching) != 0;
    engine.style(style);
    engine.keep_rest_in_place();
  }

  command_line_levels run(const command_set& commands) {
    const command_level* level = command_access::level(commands);
    read_level(nullptr, level);
    while (engine.has_rest()) {
      const subcommand& chosen = next_command(level);
      level = command_access::level(chosen);
      result.path.push_back(chosen.name());
      read_level(&chosen, level);
    }
    return std::move(result);
  }

 private:
  // The command the next token names among those of `level`; the error for
  // a name that selects none belongs to the level that expected it.
  const subcommand& next_command(const command_level* level) {
    const value_origin origin = origin_of(value_origin::command_line(engine.first_rest_argument()));
    const std::string token = engine.take_first_of_rest();
    command_match match = find_command(level, token, prefix_allowed);
    if (match.command != nullptr) return *match.command;
    if (match.candidates.empty()) {
      unknown_command failure(token, command_names(command_access::commands_of(level)));
      raise(failure, origin);
    }
    ambiguous_option failure(token, match.candidates,
                             ambiguous_option::alternative_kind::command_names);
    raise(failure, origin);
  }

  template <class failure_type>
  [[noreturn]] void raise(failure_type& failure, const value_origin& origin) {
    failure.set_origin(origin);
    failure.set_command(result.path);
    throw failure;
  }

  // Reads the options of `command` (null: the top level), up to the token
  // that names a nested command when `level` has commands, else to the end
  // with the command's positional description.
  void read_level(const subcommand* command, const command_level* nested) {
    const std::size_t depth = result.levels.size();
    const options_description& own = options_of(command);
    result.levels.push_back({command, parsed_options(&own)});
    reachable_options reachable;
    const bool reaches_up = anywhere && command != nullptr;
    if (reaches_up) {
      add_reachable(reachable, own, depth, true);
      for (std::size_t above = depth; above-- > 0;) {
        add_reachable(reachable, *result.levels[above].records.source_description, above, false);
      }
    }
    engine.set_options_description(reaches_up ? reachable.merged : own);
    const bool has_commands = command == nullptr || nested != nullptr;
    engine.set_stop_at_first_positional(has_commands);
    if (!has_commands) engine.set_positional_options(command->positional());
    std::vector<basic_option<char>> records;
    try {
      records = engine.run();
    } catch (error& failure) {
      failure.set_origin(origin_of(failure.origin()));
      failure.set_command(result.path);
      throw;
    }
    for (basic_option<char>& record : records) {
      record.origin = origin_of(record.origin);
      std::size_t owner = depth;
      if (reaches_up && record.position == -1)
        owner = owner_of(reachable, record.option_key, depth);
      result.levels[owner].records.records.push_back(std::move(record));
    }
  }

  static std::size_t owner_of(const reachable_options& reachable, const std::string& key,
                              std::size_t depth) {
    const option_description* option = reachable.merged.find_nothrow(key, false);
    const auto found = reachable.owner.find(option);
    return found != reachable.owner.end() ? found->second : depth;
  }

  value_origin origin_of(const value_origin& engine_origin) const {
    return token_origins.empty() ? engine_origin : expanded_origin(engine_origin, token_origins);
  }

  cmdline engine;
  const std::vector<value_origin>& token_origins;
  bool anywhere;
  bool prefix_allowed = true;
  const level_options& options_of;
  command_line_levels result;
};

// Every option of the commands on `path`, the deepest command's first; an
// option of a shallower command that shares a name with one taken already
// is left out, so the deeper declaration is the one used for that name.
// The require_one_of() groups of `options` and of its groups at any depth,
// given to `merged`, whose notify() checks then include them; an explicit
// stack, as groups may nest as deep as memory allows.
void add_one_of_groups(const options_description& options, options_description& merged) {
  std::vector<const options_description*> pending{&options};
  while (!pending.empty()) {
    const options_description* collection = pending.back();
    pending.pop_back();
    if (!declaration_access::holds_one_of_groups(*collection)) continue;
    for (const std::vector<std::string>& group : declaration_access::one_of_groups(*collection)) {
      merged.require_one_of(group);
    }
    for (const auto& entry : declaration_access::entries(*collection)) {
      if (entry.group) pending.push_back(entry.group.get());
    }
  }
}

std::shared_ptr<const options_description> path_description(
    const std::vector<command_line_level>& levels) {
  auto merged = std::make_shared<options_description>();
  for (std::size_t depth = levels.size(); depth-- > 1;) {
    const bool deepest = depth + 1 == levels.size();
    const options_description& options = levels[depth].command->options();
    for (const shared_ptr<option_description>& option : options.options()) {
      if (deepest || !shares_a_name(*option, *merged)) merged->add(option);
    }
    add_one_of_groups(options, *merged);
  }
  return merged;
}

}  // namespace

command_line_levels parse_command_levels(std::vector<std::string> tokens,
                                         const std::vector<value_origin>& origins,
                                         const command_set& commands, int style,
                                         const level_options& options_of) {
  return level_reader(std::move(tokens), origins, commands, style, options_of).run(commands);
}

}  // namespace detail

// One engine reads the whole command line: each level's run stops at the
// token that names the next command, which is taken out, and the next run
// goes on from there, so every token is read once however deep the path.
command_parse_result parse_command_line(int argc, const char* const argv[],
                                        const command_set& commands, int style) {
  const detail::level_options own_options =
      [&commands](const subcommand* command) -> const options_description& {
    return command != nullptr ? command->options() : commands.options();
  };
  detail::command_line_levels read = detail::parse_command_levels(
      detail::tokens_after_program_name(argc, argv), {}, commands, style, own_options);
  command_parse_result result;
  result.global = std::move(read.levels.front().records);
  result.command = std::move(read.path);
  result.command_description = detail::path_description(read.levels);
  result.command_options.source_description = result.command_description.get();
  std::vector<basic_option<char>>& records = result.command_options.records;
  for (std::size_t depth = 1; depth < read.levels.size(); ++depth) {
    for (basic_option<char>& record : read.levels[depth].records.records) {
      records.push_back(std::move(record));
    }
  }
  return result;
}

}  // namespace zorvat::argvane
