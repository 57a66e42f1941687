// parse_config_file: the stream forms (narrow and wide) and the file-name
// form, built on the configuration iterators of parse/config_file_iterator.cpp.
#include <filesystem>
#include <fstream>
#include <istream>
#include <map>
#include <set>
#include <string>
#include <system_error>
#include <type_traits>

#include "declare/declaration_access.hpp"
#include "parse/config_file_access.hpp"
#include "zorvat/argvane/detail/config_file.hpp"
#include "zorvat/argvane/errors.hpp"
#include "zorvat/argvane/options_description.hpp"
#include "zorvat/argvane/parsers.hpp"

namespace zorvat::argvane {

std::set<std::string> detail::config_file_names(const options_description& description) {
  std::set<std::string> names;
  for (const shared_ptr<option_description>& declared : description.options()) {
    if (declared->long_name().empty()) throw error("long name required for config file");
    names.insert(declared->long_name());
    if (const value_declaration* rules = declaration_access::declaration(*declared)) {
      names.insert(rules->aliases().begin(), rules->aliases().end());
    }
  }
  return names;
}

// A record carries the key the command line would give it: an alias's
// option's long name, or the alias itself for a wildcard option. An alias
// that two options declare, or that is some option's long name, names no
// one option: its records keep it, and store() reports the ambiguity as for
// any such name.
void detail::key_alias_records(std::vector<basic_option<char>>& records,
                               const options_description& description) {
  struct aliased {
    const option_description* option;
    std::string key;  // of the records named by the alias
  };
  std::map<std::string, aliased> keys;
  std::set<std::string> unusable;  // aliases that name no one option
  for (const shared_ptr<option_description>& declared : description.options()) {
    unusable.insert(declared->long_name());
    const value_declaration* rules = declaration_access::declaration(*declared);
    if (rules == nullptr) continue;
    for (const std::string& alias : rules->aliases()) {
      const auto [place, added] =
          keys.emplace(alias, aliased{declared.get(), declared->key(alias)});
      if (!added && place->second.option != declared.get()) unusable.insert(alias);
    }
  }
  if (keys.empty()) return;
  for (basic_option<char>& record : records) {
    if (record.is_unregistered || unusable.count(record.option_key) != 0) continue;
    const auto found = keys.find(record.option_key);
    if (found != keys.end()) record.option_key = found->second.key;
  }
}

// A directory opens on some systems and fails only at the first read: it is
// refused here, as what it is.
void detail::open_config_file(std::ifstream& stream, const char* file_name) {
  std::error_code not_a_directory;
  if (!std::filesystem::is_directory(file_name, not_a_directory)) stream.open(file_name);
  if (!stream.is_open()) throw error("cannot open config file '" + std::string(file_name) + "'");
}

template <class charT>
basic_parsed_options<charT> parse_config_file(std::basic_istream<charT>& stream,
                                              const options_description& description) {
  return parse_config_file(stream, description, std::string());
}

template <class charT>
basic_parsed_options<charT> parse_config_file(std::basic_istream<charT>& stream,
                                              const options_description& description,
                                              const std::string& source_name) {
  const std::set<std::string> allowed_names = detail::config_file_names(description);
  basic_parsed_options<char> result(&description);
  detail::basic_config_file_iterator<charT> current(stream, allowed_names,
                                                    value_origin::share_name(source_name));
  const detail::basic_config_file_iterator<charT> end;
  for (; current != end; ++current) result.records.push_back(current.take());
  detail::key_alias_records(result.records, description);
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
  return detail::read_config_file(file_name, [&](std::ifstream& stream) {
    return parse_config_file(stream, description, std::string(file_name));
  });
}

}  // namespace zorvat::argvane
