// The completion model of a program without subcommands, read from its
// options_description and positional_options_description.
#include "completion_model.hpp"

#include <cstddef>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "declaration_access.hpp"
#include "text_helpers.hpp"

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

// Positions are listed up to the last one whose name differs from the name
// of every further position, so a list followed by an unlimited name that
// repeats it stays short.
completion_positionals positionals_of(const positional_options_description& positional) {
  completion_positionals result;
  const unsigned count = positional.max_total_count();
  const bool unlimited = count == std::numeric_limits<unsigned>::max();
  const std::string further_name = unlimited ? positional.name_for_position(count - 1) : "";
  unsigned listed = 0;
  for (unsigned position = 0; position < count && position < most_listed_positions; ++position) {
    if (!unlimited || positional.name_for_position(position) != further_name) listed = position + 1;
  }
  result.listed.resize(listed);
  result.unlimited = unlimited || count > most_listed_positions;
  return result;
}

completion_option option_of(const option_description& declared) {
  completion_option option;
  option.long_name = declared.long_name();
  option.short_name = short_name_of(declared);
  option.help = completion_summary(declared.description());
  if (const value_semantic* semantic = declaration_access::semantic(declared)) {
    option.takes_value = semantic->max_tokens() > 0;
    option.repeatable = semantic->is_composing();
  }
  return option;
}

}  // namespace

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
    command.positionals = positionals_of(*positional);
  }
  for (const auto& declared : options.options()) {
    if (is_wildcard(declared->long_name())) continue;
    if (declared->description().empty() && sinks.count(declared->long_name()) != 0) continue;
    completion_option option = option_of(*declared);
    if (option.long_name.empty() && option.short_name.empty()) continue;
    command.options.push_back(std::move(option));
  }
  return command;
}

}  // namespace zorvat::argvane::detail
