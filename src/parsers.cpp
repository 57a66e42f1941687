// The configuration-file and environment parsers, and the conversion of a
// narrow parse result into a wide one.
#include <cctype>
#include <filesystem>
#include <fstream>
#include <istream>
#include <set>
#include <string>
#include <system_error>
#include <type_traits>
#include <utility>

#include "zorvat/argvane/convert.hpp"
#include "zorvat/argvane/detail/config_file.hpp"
#include "zorvat/argvane/errors.hpp"
#include "zorvat/argvane/options_description.hpp"
#include "zorvat/argvane/parsers.hpp"

// The process environment: name=value strings up to a null pointer.
extern "C" char** environ;

namespace zorvat::argvane {
namespace {

// Every declared long name; the names that a configuration file may use.
std::set<std::string> config_file_names(const options_description& description) {
  std::set<std::string> names;
  for (const shared_ptr<option_description>& option : description.options()) {
    if (option->long_name().empty()) throw error("long name required for config file");
    names.insert(option->long_name());
  }
  return names;
}

// Opens `file_name` for reading. A directory opens on some systems and fails
// only at the first read: it is refused here, as what it is.
void open_config_file(std::ifstream& stream, const char* file_name) {
  std::error_code not_a_directory;
  if (!std::filesystem::is_directory(file_name, not_a_directory)) stream.open(file_name);
  if (!stream.is_open()) throw error("cannot open config file '" + std::string(file_name) + "'");
}

// Maps a variable name that begins with the prefix to the rest of the name
// in lower case, and every other name to "" (no option).
// "MYAPP_" and "MYAPP_LOG_LEVEL" -> "log_level"; "MYAPP_" -> "".
class prefix_name_mapper {
 public:
  explicit prefix_name_mapper(std::string prefix) : name_prefix(std::move(prefix)) {}

  std::string operator()(const std::string& variable_name) const {
    std::string option_name;
    if (variable_name.compare(0, name_prefix.size(), name_prefix) != 0) return option_name;
    option_name.reserve(variable_name.size() - name_prefix.size());
    for (std::size_t index = name_prefix.size(); index < variable_name.size(); ++index) {
      const int lowered = std::tolower(static_cast<unsigned char>(variable_name[index]));
      option_name.push_back(static_cast<char>(lowered));
    }
    return option_name;
  }

 private:
  std::string name_prefix;
};

// One narrow record with its tokens decoded from UTF-8; the key stays as it
// is. Throws std::logic_error "character conversion failed".
basic_option<wchar_t> woption_from_option(const basic_option<char>& narrow) {
  basic_option<wchar_t> wide;
  wide.option_key = narrow.option_key;
  wide.position = narrow.position;
  wide.value_tokens.reserve(narrow.value_tokens.size());
  for (const std::string& token : narrow.value_tokens) {
    wide.value_tokens.push_back(from_utf8(token));
  }
  wide.is_unregistered = narrow.is_unregistered;
  return wide;
}

}  // namespace

template <class charT>
basic_parsed_options<charT> parse_config_file(std::basic_istream<charT>& stream,
                                              const options_description& description) {
  const std::set<std::string> allowed_names = config_file_names(description);
  basic_parsed_options<char> result(&description);
  detail::basic_config_file_iterator<charT> current(stream, allowed_names);
  const detail::basic_config_file_iterator<charT> end;
  for (; current != end; ++current) result.records.push_back(*current);
  if constexpr (std::is_same_v<charT, char>) {
    return result;
  } else {
    return basic_parsed_options<charT>(result);
  }
}

template ARGVANE_API basic_parsed_options<char> parse_config_file(
    std::basic_istream<char>& stream, const options_description& description);
template ARGVANE_API basic_parsed_options<wchar_t> parse_config_file(
    std::basic_istream<wchar_t>& stream, const options_description& description);

basic_parsed_options<char> parse_config_file(const char* file_name,
                                             const options_description& description) {
  if (file_name == nullptr) throw error("parse_config_file: null file name");
  std::ifstream stream;
  open_config_file(stream, file_name);
  try {
    return parse_config_file(stream, description);
  } catch (const error&) {
    // The stream form reports a failed read without a name. Nothing but a
    // failed read makes this stream bad.
    if (!stream.bad()) throw;
  }
  throw error("cannot read config file '" + std::string(file_name) + "'");
}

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

basic_parsed_options<wchar_t>::basic_parsed_options(const basic_parsed_options<char>& narrow)
    : source_description(narrow.source_description), utf8_copy(narrow) {
  records.reserve(narrow.records.size());
  for (const basic_option<char>& record : narrow.records) {
    records.push_back(woption_from_option(record));
  }
}

}  // namespace zorvat::argvane
