// parse_environment: one record per variable of the process environment that
// a name mapper turns into an option name, and the prefix mapper.
#include <cstddef>
#include <string>
#include <utility>

#include "text_helpers.hpp"
#include "zorvat/argvane/errors.hpp"
#include "zorvat/argvane/parsers.hpp"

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

}  // namespace

basic_parsed_options<char> parse_environment(
    const options_description& description,
    const function1<std::string, std::string>& name_mapper) {
  basic_parsed_options<char> result(&description);
  // clearenv() may leave no array at all: that is an empty environment.
  if (environ == nullptr) return result;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string variable(*entry);
    const std::size_t equals = variable.find('=');
    // An entry without "=" is no variable; ordinary environments hold none.
    if (equals == std::string::npos) continue;
    std::string option_name = name_mapper(variable.substr(0, equals));
    if (option_name.empty()) continue;
    basic_option<char>& record = result.records.emplace_back();
    record.option_key = std::move(option_name);
    record.value_tokens.push_back(variable.substr(equals + 1));
    record.origin = value_origin::environment(variable.substr(0, equals));
  }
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

}  // namespace zorvat::argvane
