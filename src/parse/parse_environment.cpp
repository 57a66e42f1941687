// parse_environment: one record per variable of the process environment that
// a name mapper turns into an option name, the prefix mapper with its policy
// for undeclared names, and the variables that options name themselves.
#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "declare/declaration_access.hpp"
#include "parse/config_file_access.hpp"
#include "text/text_helpers.hpp"
#include "zorvat/argvane/detail/value_declaration.hpp"
#include "zorvat/argvane/errors.hpp"
#include "zorvat/argvane/options_description.hpp"
#include "zorvat/argvane/parsers.hpp"
#include "zorvat/argvane/value_semantic.hpp"

// The process environment: name=value strings up to a null pointer.
extern "C" char** environ;

namespace zorvat::argvane {
namespace {

// Maps a variable name that begins with the prefix to the rest of the name
// in lower case, and every other name to "" (no option).
// "MYAPP_" and "MYAPP_LOG_LEVEL" -> "log_level"; "MYAPP_" -> "".
class prefix_name_mapper {
 public:
  explicit prefix_name_mapper(std::string prefix) : name_prefix(std::move(prefix)) {}

  std::string operator()(const std::string& variable_name) const {
    std::string option_name;
    if (!detail::begins_with(variable_name, name_prefix)) return option_name;
    option_name.reserve(variable_name.size() - name_prefix.size());
    for (std::size_t index = name_prefix.size(); index < variable_name.size(); ++index) {
      option_name.push_back(detail::lower_in_c_locale(variable_name[index]));
    }
    return option_name;
  }

 private:
  std::string name_prefix;
};

// Whether store() finds an option for `name`. A name that two options
// match is declared (twice): its record is kept, so that store() reports it.
bool is_declared(const options_description& description, const std::string& name) {
  try {
    return description.find_nothrow(name, false) != nullptr;
  } catch (const ambiguous_option&) {
    return true;
  }
}

// The prefix mapper, giving "" (no option) for a name that no option
// declares.
class declared_name_mapper {
 public:
  declared_name_mapper(const options_description& declared, std::string prefix)
      : description(&declared), by_prefix(std::move(prefix)) {}

  std::string operator()(const std::string& variable_name) const {
    std::string option_name = by_prefix(variable_name);
    if (!option_name.empty() && !is_declared(*description, option_name)) option_name.clear();
    return option_name;
  }

 private:
  const options_description* description;
  prefix_name_mapper by_prefix;
};

// Calls `visit(name, value)` for every variable of the process environment,
// in its order.
template <class Visitor>
void for_each_variable(Visitor&& visit) {
  // clearenv() may leave no array at all: that is an empty environment.
  if (environ == nullptr) return;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string variable(*entry);
    const std::size_t equals = variable.find('=');
    // An entry without "=" is no variable; ordinary environments hold none.
    if (equals == std::string::npos) continue;
    visit(variable.substr(0, equals), variable.substr(equals + 1));
  }
}

void add_record(basic_parsed_options<char>& result, std::string key, std::string value,
                const std::string& variable) {
  basic_option<char>& record = result.records.emplace_back();
  record.option_key = std::move(key);
  record.value_tokens.push_back(std::move(value));
  record.origin = value_origin::environment(variable);
}

// The keys of the options that name each variable with env(), in the order
// of declaration.
std::unordered_map<std::string, std::vector<std::string>> keys_by_variable(
    const options_description& description) {
  std::unordered_map<std::string, std::vector<std::string>> keys;
  for (const shared_ptr<option_description>& option : description.options()) {
    const detail::value_declaration* declared = detail::declaration_access::declaration(*option);
    if (declared == nullptr || declared->environment_variable.empty()) continue;
    keys[declared->environment_variable].push_back(option->key(option->long_name()));
  }
  return keys;
}

}  // namespace

basic_parsed_options<char> parse_environment(
    const options_description& description,
    const function1<std::string, std::string>& name_mapper) {
  basic_parsed_options<char> result(&description);
  for_each_variable([&](const std::string& name, std::string value) {
    std::string option_name = name_mapper(name);
    if (!option_name.empty()) add_record(result, std::move(option_name), std::move(value), name);
  });
  detail::key_alias_records(result.records, description);
  return result;
}

basic_parsed_options<char> parse_environment(const options_description& description,
                                             const std::string& prefix) {
  return parse_environment(description, prefix_name_mapper(prefix));
}

basic_parsed_options<char> parse_environment(const options_description& description,
                                             const char* prefix) {
  if (prefix == nullptr) throw error("parse_environment: null prefix");
  return parse_environment(description, std::string(prefix));
}

basic_parsed_options<char> parse_environment(const options_description& description,
                                             const std::string& prefix, environment_policy policy) {
  if (policy == environment_policy::keep_undeclared) return parse_environment(description, prefix);
  return parse_environment(description, declared_name_mapper(description, prefix));
}

basic_parsed_options<char> parse_environment(const options_description& description,
                                             const char* prefix, environment_policy policy) {
  if (prefix == nullptr) throw error("parse_environment: null prefix");
  return parse_environment(description, std::string(prefix), policy);
}

basic_parsed_options<char> parse_environment(const options_description& description) {
  basic_parsed_options<char> result(&description);
  const std::unordered_map<std::string, std::vector<std::string>> keys =
      keys_by_variable(description);
  if (keys.empty()) return result;
  for_each_variable([&](const std::string& name, const std::string& value) {
    const auto found = keys.find(name);
    if (found == keys.end()) return;
    for (const std::string& key : found->second) add_record(result, key, value, name);
  });
  return result;
}

}  // namespace zorvat::argvane
