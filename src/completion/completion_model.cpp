// The completion model of a program, read from its options_description and
// positional_options_description, or from its command_set.
#include "completion/completion_model.hpp"

#include <cstddef>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "declare/command_access.hpp"
#include "declare/declaration_access.hpp"
#include "text/text_helpers.hpp"
#include "zorvat/argvane/detail/value_declaration.hpp"
#include "zorvat/argvane/value_semantic.hpp"

namespace zorvat::argvane::detail {

namespace {

// The character after the dash of the option's short form, or "" when it has
// none.
std::string short_name_of(const option_description& option) {
  const std::string& short_form = declaration_access::short_form(option);
  return short_form.size() == 2 ? short_form.substr(1) : std::string();
}

// Every name the positional description gives to some position.
std::set<std::string> positional_names(const positional_options_description& positional) {
  std::set<std::string> names;
  const unsigned count = positional.max_total_count();
  for (unsigned position = 0; position < count && position < most_listed_positions; ++position) {
    names.insert(positional.name_for_position(position));
  }
  if (count == std::numeric_limits<unsigned>::max()) {
    names.insert(positional.name_for_position(count - 1));
  }
  return names;
}

const value_declaration* declaration_of(const value_semantic* semantic) {
  return semantic != nullptr ? semantic->declaration() : nullptr;
}

// Numbers have nothing to complete; any other value may well name a file.
completion_value value_of(const value_semantic* semantic) {
  completion_value value;
  const value_declaration* declared = declaration_of(semantic);
  if (declared == nullptr) return value;
  value.choices = declared->choice_texts;
  const value_kind by_type = declared->is_number ? value_kind::none : value_kind::file;
  value.kind = declared->value_hint.value_or(by_type);
  return value;
}

// The value of the option that `name` names in `options`; a file for a name
// that names none.
completion_value value_named(const options_description& options, const std::string& name) {
  const option_description* declared = options.find_nothrow(name, false);
  if (declared == nullptr) return completion_value{};
  return value_of(declaration_access::semantic(*declared));
}

// Positions are listed up to the last one whose name differs from the name
// of every further position, so a list followed by an unlimited name that
// repeats it stays short. A finite list past most_listed_positions goes on
// with its last listed position.
completion_positionals positionals_of(const positional_options_description& positional,
                                      const options_description& options) {
  completion_positionals result;
  const unsigned count = positional.max_total_count();
  const bool unlimited = count == std::numeric_limits<unsigned>::max();
  const std::string further_name = unlimited ? positional.name_for_position(count - 1) : "";
  unsigned listed = 0;
  for (unsigned position = 0; position < count && position < most_listed_positions; ++position) {
    if (!unlimited || positional.name_for_position(position) != further_name) listed = position + 1;
  }
  result.listed.reserve(listed);
  for (unsigned position = 0; position < listed; ++position) {
    result.listed.push_back(value_named(options, positional.name_for_position(position)));
  }
  result.unlimited = unlimited || count > most_listed_positions;
  if (unlimited) {
    result.further = value_named(options, further_name);
  } else if (result.unlimited) {
    result.further = result.listed.back();
  }
  return result;
}

completion_option option_of(const option_description& declared) {
  completion_option option;
  option.long_name = declared.long_name();
  option.short_name = short_name_of(declared);
  option.help = completion_summary(declared.description());
  const value_semantic* semantic = declaration_access::semantic(declared);
  if (semantic == nullptr) return option;
  option.takes_value = semantic->max_tokens() > 0;
  option.repeatable = semantic->is_composing();
  if (const value_declaration* record = declaration_of(semantic)) {
    option.repeatable = option.repeatable || record->is_list || record->is_count_switch;
    option.value_attached = option.takes_value && record->has_implicit_value;
  }
  if (option.takes_value) option.value = value_of(semantic);
  return option;
}

// The option, then one entry per alias and, for a negatable option, one per
// negated name (which takes no value); nothing for a deprecated option.
void add_names(std::vector<completion_option>& options, const completion_option& option,
               const value_declaration* declared) {
  if (declared != nullptr && declared->is_deprecated) return;
  options.push_back(option);
  if (declared == nullptr) return;
  for (const std::string& alias : declared->aliases()) {
    options.push_back(option);
    options.back().long_name = alias;
    options.back().short_name.clear();
  }
  if (!declared->is_negatable) return;
  completion_option negated;
  negated.help = option.help;
  if (!option.long_name.empty()) {
    negated.long_name = "no-" + option.long_name;
    options.push_back(negated);
  }
  for (const std::string& alias : declared->aliases()) {
    negated.long_name = "no-" + alias;
    options.push_back(negated);
  }
}

// The subcommands of `program`, nested as the commands are, built without
// recursion: a model's subcommands are all made before any of them gets its
// own, so the models waiting on the stack never move.
void add_subcommands(completion_command& program, const command_list& commands) {
  std::vector<std::pair<completion_command*, const command_list*>> pending{{&program, &commands}};
  while (!pending.empty()) {
    const auto [parent, nested] = pending.back();
    pending.pop_back();
    parent->subcommands.reserve(nested->size());
    for (const auto& command : *nested) {
      completion_command model =
          completion_model(command->name(), command->options(), &command->positional());
      model.aliases = command->aliases();
      model.summary = completion_summary(command->summary());
      parent->subcommands.push_back(std::move(model));
    }
    for (std::size_t index = 0; index < nested->size(); ++index) {
      pending.emplace_back(&parent->subcommands[index], &command_access::nested(*(*nested)[index]));
    }
  }
}

}  // namespace

// Each list of subcommands is taken out of its owner before the owner goes,
// so no destructor reaches further down than one level.
completion_command::~completion_command() {
  if (subcommands.empty()) return;
  try {
    std::vector<std::vector<completion_command>> pending;
    pending.push_back(std::move(subcommands));
    while (!pending.empty()) {
      std::vector<completion_command> level = std::move(pending.back());
      pending.pop_back();
      for (completion_command& command : level) {
        if (!command.subcommands.empty()) pending.push_back(std::move(command.subcommands));
      }
    }
  } catch (...) {
    // Without memory for the list, what is left goes the recursive way.
  }
}

std::string completion_summary(const std::string& text) {
  std::string line = text.substr(0, text.find('\n'));
  std::string summary;
  summary.reserve(line.size());
  for (const char character : line) {
    const auto code = static_cast<unsigned char>(character);
    if (character == '\t') continue;
    summary += code < 0x20 || code == 0x7f ? ' ' : character;
  }
  summary.erase(summary.find_last_not_of(' ') + 1);
  summary.erase(0, summary.find_first_not_of(' '));
  return summary;
}

completion_command completion_model(const std::string& program, const options_description& options,
                                    const positional_options_description* positional) {
  completion_command command;
  command.name = program;
  std::set<std::string> sinks;
  if (positional != nullptr) {
    sinks = positional_names(*positional);
    command.positionals = positionals_of(*positional, options);
  }
  for (const auto& declared : options.options()) {
    if (is_wildcard(declared->long_name())) continue;
    if (declared->description().empty() && sinks.count(declared->long_name()) != 0) continue;
    completion_option option = option_of(*declared);
    if (option.long_name.empty() && option.short_name.empty()) continue;
    add_names(command.options, option, declaration_access::declaration(*declared));
  }
  return command;
}

completion_command completion_model(const command_set& commands) {
  completion_command program = completion_model(commands.program(), commands.options(), nullptr);
  add_subcommands(program, command_access::commands(commands));
  return program;
}

}  // namespace zorvat::argvane::detail
