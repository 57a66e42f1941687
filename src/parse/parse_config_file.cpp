// parse_config_file: the stream forms (narrow and wide) and the file-name
// form, built on the configuration iterators of parse/config_file_iterator.cpp.
#include <filesystem>
#include <fstream>
#include <istream>
#include <set>
#include <string>
#include <system_error>
#include <type_traits>

#include "zorvat/argvane/detail/config_file.hpp"
#include "zorvat/argvane/errors.hpp"
#include "zorvat/argvane/options_description.hpp"
#include "zorvat/argvane/parsers.hpp"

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

}  // namespace

template <class charT>
basic_parsed_options<charT> parse_config_file(std::basic_istream<charT>& stream,
                                              const options_description& description) {
  return parse_config_file(stream, description, std::string());
}

template <class charT>
basic_parsed_options<charT> parse_config_file(std::basic_istream<charT>& stream,
                                              const options_description& description,
                                              const std::string& source_name) {
  const std::set<std::string> allowed_names = config_file_names(description);
  basic_parsed_options<char> result(&description);
  detail::basic_config_file_iterator<charT> current(stream, allowed_names,
                                                    value_origin::share_name(source_name));
  const detail::basic_config_file_iterator<charT> end;
  for (; current != end; ++current) result.records.push_back(current.take());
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
template ARGVANE_API basic_parsed_options<char> parse_config_file(
    std::basic_istream<char>& stream, const options_description& description,
    const std::string& source_name);
template ARGVANE_API basic_parsed_options<wchar_t> parse_config_file(
    std::basic_istream<wchar_t>& stream, const options_description& description,
    const std::string& source_name);

basic_parsed_options<char> parse_config_file(const char* file_name,
                                             const options_description& description) {
  if (file_name == nullptr) throw error("parse_config_file: null file name");
  std::ifstream stream;
  open_config_file(stream, file_name);
  try {
    return parse_config_file(stream, description, std::string(file_name));
  } catch (const error&) {
    // The stream form reports a failed read without a name. Nothing but a
    // failed read makes this stream bad.
    if (!stream.bad()) throw;
  }
  throw error("cannot read config file '" + std::string(file_name) + "'");
}

}  // namespace zorvat::argvane
