// diagnostic: an error as one line for a person.
#include <string>
#include <vector>

#include "report/suggestions.hpp"
#include "zorvat/argvane/diagnostics.hpp"
#include "zorvat/argvane/errors.hpp"
#include "zorvat/argvane/origin.hpp"

namespace zorvat::argvane {

namespace {

// What a diagnostic adds to what() for one kind of error: `detail` goes
// before the origin, `advice` after it.
struct added_text {
  std::string detail;
  std::string advice;
};

// An option key as the command line writes it: two dashes before a long
// name; a short-only option's key ("-v") keeps its one dash.
std::string as_option(const std::string& key) {
  if (!key.empty() && key.front() == '-') return key;
  return "--" + key;
}

// A long name as the source `origin` names writes it: bare in a config file
// and in the environment, as an option on the command line and elsewhere.
std::string as_written_in(const value_origin& origin, const std::string& name) {
  const source_kind kind = origin.kind();
  if (kind == source_kind::config_file || kind == source_kind::environment) return name;
  return as_option(name);
}

// "'a' or 'b' or 'c'", each name written by `write`.
template <class Writer>
std::string alternatives(const std::vector<std::string>& names, Writer write) {
  std::string result;
  for (const std::string& name : names) {
    if (!result.empty()) result += " or ";
    result += "'" + write(name) + "'";
  }
  return result;
}

added_text for_unknown(const unknown_option& failure, const options_description* options) {
  if (options == nullptr) return {};
  const std::vector<std::string> suggestions = suggest_options(*options, failure.option_name());
  if (suggestions.empty()) return {};
  const value_origin& origin = failure.origin();
  const auto write = [&origin](const std::string& name) { return as_written_in(origin, name); };
  return {"", "; did you mean " + alternatives(suggestions, write) + "?"};
}

// Commands are written as they are typed: without dashes.
std::string as_command(const std::string& name) { return name; }

added_text for_ambiguous(const ambiguous_option& failure) {
  if (failure.alternative_keys.empty()) return {};
  if (failure.alternatives_kind() == ambiguous_option::alternative_kind::command_names) {
    return {": could be " + alternatives(failure.alternative_keys, as_command), ""};
  }
  return {": could be " + alternatives(failure.alternative_keys, as_option), ""};
}

// Suggestions from the commands of the level where the unknown name stands.
added_text for_unknown_command(const unknown_command& failure) {
  detail::name_ranking ranking(failure.command_name);
  for (const std::string& known : failure.known_commands) ranking.offer(known);
  const std::vector<std::string> suggestions = ranking.best();
  if (suggestions.empty()) return {};
  return {"", "; did you mean " + alternatives(suggestions, as_command) + "?"};
}

// multiple_occurrences and multiple_values, whose texts name no option.
added_text naming_the_option(const error& failure) {
  if (failure.option_name().empty()) return {};
  return {" for option '" + as_option(failure.option_name()) + "'", ""};
}

// The one place that knows which error gets which additions; every other
// error is its what() and its origin.
added_text added_for(const error& failure, const options_description* options) {
  if (const auto* unknown = dynamic_cast<const unknown_option*>(&failure)) {
    return for_unknown(*unknown, options);
  }
  if (const auto* ambiguous = dynamic_cast<const ambiguous_option*>(&failure)) {
    return for_ambiguous(*ambiguous);
  }
  if (const auto* command = dynamic_cast<const unknown_command*>(&failure)) {
    return for_unknown_command(*command);
  }
  if (dynamic_cast<const multiple_occurrences*>(&failure) != nullptr ||
      dynamic_cast<const multiple_values*>(&failure) != nullptr) {
    return naming_the_option(failure);
  }
  return {};
}

}  // namespace

std::string diagnostic(const error& failure, const options_description* options) {
  const added_text added = added_for(failure, options);
  std::string line = failure.what();
  line += added.detail;
  if (failure.origin().kind() != source_kind::none) {
    line += " (" + to_string(failure.origin()) + ")";
  }
  line += added.advice;
  return line;
}

}  // namespace zorvat::argvane
