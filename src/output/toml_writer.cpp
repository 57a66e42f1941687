// write_toml: the final values as a TOML document that parse_toml reads
// back into the same values.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "output/delimited_texts.hpp"
#include "output/toml_text.hpp"
#include "store/storage_access.hpp"
#include "text/text_helpers.hpp"
#include "zorvat/argvane/convert.hpp"
#include "zorvat/argvane/detail/value_writer.hpp"
#include "zorvat/argvane/options_description.hpp"
#include "zorvat/argvane/origin.hpp"
#include "zorvat/argvane/toml.hpp"
#include "zorvat/argvane/typed_value.hpp"
#include "zorvat/argvane/value_semantic.hpp"
#include "zorvat/argvane/variables_map.hpp"

namespace zorvat::argvane {
namespace {

using detail::storage_access;

// How the reader gives back a string: one that begins and ends with the
// same quote gets one more pair, which only the string validators remove.
bool is_quoted(std::string_view text) {
  return !text.empty() && text.front() == text.back() &&
         (text.front() == '"' || text.front() == '\'');
}

// Writes one element of a value; false when the reader would not give back
// what it holds. `quotes_removed`: the option's semantic is one of the
// string validators', which take back the pair the reader adds.
bool append_element(std::string& out, const std::string& text, bool quotes_removed) {
  if (!detail::is_utf8(text) || (is_quoted(text) && !quotes_removed)) return false;
  detail::append_toml_string(out, text);
  return true;
}

bool append_element(std::string& out, const std::wstring& text, bool quotes_removed) {
  std::string encoded;
  try {
    encoded = to_utf8(text);
  } catch (const std::logic_error&) {
    return false;
  }
  return append_element(out, encoded, quotes_removed);
}

bool append_element(std::string& out, bool value, bool /*quotes_removed*/) {
  out += value ? "true" : "false";
  return true;
}

template <class number>
std::string shortest_text(number value) {
  char buffer[64];
  const std::to_chars_result written = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, written.ptr);
}

template <class number>
number read_number(const std::string& text) {
  number value{};
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// TOML integers have 64 bits; a larger unsigned value is written as its
// decimal text, which the number readers take as well.
template <class integer>
bool append_integer(std::string& out, integer value) {
  const std::string text = shortest_text(value);
  if constexpr (std::is_unsigned_v<integer>) {
    if (value >
        static_cast<std::make_unsigned_t<std::int64_t>>(std::numeric_limits<std::int64_t>::max())) {
      detail::append_toml_string(out, text);
      return true;
    }
  }
  out += text;
  return true;
}

// A TOML float is read as a double and given back as the shortest text of
// that double. A value that does not survive the trip (a long double with
// more digits) is written as its own shortest text, as a string, which the
// number readers take as well.
template <class floating>
bool append_floating(std::string& out, floating value) {
  if (std::isnan(value)) {
    out += "nan";
    return true;
  }
  if (std::isinf(value)) {
    out += value < 0 ? "-inf" : "inf";
    return true;
  }
  std::string text = shortest_text(value);
  const std::string read_back = shortest_text(read_number<double>(text));
  if (read_number<floating>(read_back) != value) {
    detail::append_toml_string(out, text);
    return true;
  }
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  out += text;
  return true;
}

template <class element>
bool append_element(std::string& out, element value, bool /*quotes_removed*/) {
  if constexpr (std::is_floating_point_v<element>) {
    return append_floating(out, value);
  } else {
    return append_integer(out, value);
  }
}

// Whether the semantic that stores `entry` removes one enclosing pair of
// quotes from each token, as the string validators do.
bool removes_quotes(const value_semantic* semantic) {
  return dynamic_cast<const typed_value<std::string>*>(semantic) != nullptr ||
         dynamic_cast<const typed_value<std::vector<std::string>>*>(semantic) != nullptr ||
         dynamic_cast<const typed_value<std::wstring, wchar_t>*>(semantic) != nullptr ||
         dynamic_cast<const typed_value<std::vector<std::wstring>, wchar_t>*>(semantic) != nullptr;
}

// What writing a value came to.
enum class outcome { written, empty_list, not_written };

template <class element, class elements>
outcome append_array(std::string& out, const elements& values, bool quotes_removed) {
  if (values.empty()) return outcome::empty_list;
  const char* separator = "[";
  for (const element& value : values) {
    out += separator;
    separator = ", ";
    if (!append_element(out, value, quotes_removed)) return outcome::not_written;
  }
  out += ']';
  return outcome::written;
}

// The value as TOML when it holds an `element`, a list of them or an
// optional one (written as its value; nothing when empty); false when it
// holds none of these.
template <class element>
bool append_typed(std::string& out, const any& value, bool quotes_removed, outcome& result) {
  if (const auto* single = std::any_cast<element>(&value)) {
    result = append_element(out, *single, quotes_removed) ? outcome::written : outcome::not_written;
    return true;
  }
  if (const auto* list = std::any_cast<std::vector<element>>(&value)) {
    result = append_array<element>(out, *list, quotes_removed);
    return true;
  }
  if (const auto* optional = std::any_cast<std::optional<element>>(&value)) {
    if (!optional->has_value()) {
      result = outcome::empty_list;
    } else {
      result =
          append_element(out, **optional, quotes_removed) ? outcome::written : outcome::not_written;
    }
    return true;
  }
  return false;
}

template <class... element>
bool append_any_typed(std::string& out, const any& value, bool quotes_removed, outcome& result) {
  return (append_typed<element>(out, value, quotes_removed, result) || ...);
}

// The texts a value of another type is read from: its tokens, as write_config
// writes them (split at the delimiter of a delimited list), or, for a default
// and a switch, what its semantic writes.
bool texts_of(const variable_value& entry, const value_semantic* semantic,
              std::vector<std::string>& texts) {
  const std::vector<std::string>& tokens = storage_access::tokens(entry);
  const bool every_occurrence_has_tokens = semantic == nullptr || semantic->min_tokens() > 0;
  if (!entry.is_defaulted() && !tokens.empty() && every_occurrence_has_tokens) {
    texts = tokens;
    const char delimiter = detail::delimiter_of(semantic);
    if (delimiter != '\0') detail::delimited_texts(texts, delimiter, true);
    return true;
  }
  const auto* writer = dynamic_cast<const detail::value_writer*>(semantic);
  return writer != nullptr && writer->write_texts(entry.holder(), texts);
}

// Whether the elements of a delimited list read back one by one: none holds
// the delimiter (a list without one always does). Wide elements, which have
// no narrow texts, are looked at themselves.
bool elements_read_back(const variable_value& entry, const value_semantic* semantic) {
  const char delimiter = detail::delimiter_of(semantic);
  if (delimiter == '\0') return true;
  if (const auto* wide = std::any_cast<std::vector<std::wstring>>(&entry.holder())) {
    return std::none_of(wide->begin(), wide->end(), [delimiter](const std::wstring& element) {
      return element.find(static_cast<wchar_t>(delimiter)) != std::wstring::npos;
    });
  }
  const auto* writer = dynamic_cast<const detail::value_writer*>(semantic);
  std::vector<std::string> texts;
  if (writer == nullptr || !writer->write_texts(entry.holder(), texts)) return true;
  return detail::delimited_texts(texts, delimiter, false);
}

// A counter reads one boolean per record: a count of n is n times true (0:
// false), as its semantic writes it.
bool is_counter(const value_semantic* semantic) {
  const detail::value_declaration* declared =
      semantic != nullptr ? semantic->declaration() : nullptr;
  return declared != nullptr && declared->is_count_switch;
}

outcome append_count(std::string& out, const variable_value& entry,
                     const value_semantic* semantic) {
  std::vector<std::string> words;
  const auto* writer = dynamic_cast<const detail::value_writer*>(semantic);
  if (writer == nullptr || !writer->write_texts(entry.holder(), words)) return outcome::not_written;
  if (words.size() == 1) {
    out += words.front();
    return outcome::written;
  }
  out += '[';
  for (std::size_t index = 0; index < words.size(); ++index) {
    out.append(index == 0 ? "" : ", ").append(words[index]);
  }
  out += ']';
  return outcome::written;
}

// Named choices read back by their names only, whatever type the values
// paired with them have: they are written as the texts their semantic gives.
bool has_named_choices(const value_semantic* semantic) {
  const detail::value_declaration* declared =
      semantic != nullptr ? semantic->declaration() : nullptr;
  return declared != nullptr && declared->has_named_choices;
}

// The value of `entry` as TOML, appended to `out`.
outcome append_value(std::string& out, const variable_value& entry,
                     const value_semantic* semantic) {
  if (is_counter(semantic)) return append_count(out, entry, semantic);
  if (!elements_read_back(entry, semantic)) return outcome::not_written;
  const bool quotes_removed = removes_quotes(semantic);
  outcome result = outcome::not_written;
  if (!has_named_choices(semantic) &&
      append_any_typed<bool, std::string, std::wstring, int, unsigned, long, unsigned long,
                       long long, unsigned long long, short, unsigned short, signed char,
                       unsigned char, double, float, long double>(out, entry.holder(),
                                                                  quotes_removed, result)) {
    return result;
  }
  std::vector<std::string> texts;
  if (!texts_of(entry, semantic, texts)) return outcome::not_written;
  if (texts.size() == 1) {
    return append_element(out, texts.front(), false) ? outcome::written : outcome::not_written;
  }
  return append_array<std::string>(out, texts, false);
}

// parse_toml takes keys and table paths of at most 64 parts: a name of more
// than 65 (a table path of more than 64 and a key) does not read back.
constexpr std::ptrdiff_t most_name_dots = 64;

bool fits_as_name(const std::string& name) {
  return detail::is_utf8(name) && std::count(name.begin(), name.end(), '.') <= most_name_dots;
}

// One option's part of the document.
struct toml_entry {
  std::string name;
  const variable_value* entry;
  std::string value;  // the TOML text of the value; empty when it cannot be written
};

// The entries in declaration order, as write_config chooses them: every
// option with a long name and a value, once; for a wildcard option, every
// stored name below its prefix that no other option declares, in name order.
// An empty list has no entry.
class entry_collector {
 public:
  entry_collector(const variables_map& values, const options_description& options)
      : stored(values), declared(options.options()) {
    for (const shared_ptr<option_description>& option : declared) {
      declared_names.insert(option->long_name());
    }
  }

  std::vector<toml_entry> collect() {
    std::set<std::string> collected_names;
    for (const shared_ptr<option_description>& option : declared) {
      const std::string& long_name = option->long_name();
      if (long_name.empty() || !collected_names.insert(long_name).second) continue;
      const value_semantic* semantic = option->semantic().get();
      if (!detail::is_wildcard(long_name)) {
        const auto position = stored.find(long_name);
        if (position != stored.end()) add(long_name, true, position->second, semantic);
        continue;
      }
      const std::string prefix = long_name.substr(0, long_name.size() - 1);
      for (auto position = stored.lower_bound(prefix);
           position != stored.end() && detail::begins_with(position->first, prefix); ++position) {
        // The wildcard's own name is an entry of its own ("--plugin.*" given).
        const bool declared_elsewhere =
            position->first != long_name && declared_names.count(position->first) != 0;
        if (declared_elsewhere) continue;
        // The bare prefix is no name a file may use.
        add(position->first, position->first.size() > prefix.size(), position->second, semantic);
      }
    }
    return std::move(entries);
  }

 private:
  void add(const std::string& name, bool readable_name, const variable_value& entry,
           const value_semantic* declared_semantic) {
    if (entry.is_empty()) return;
    const value_semantic* semantic = storage_access::semantic(entry).get();
    if (semantic == nullptr) semantic = declared_semantic;
    std::string value;
    const outcome result = append_value(value, entry, semantic);
    if (result == outcome::empty_list) return;
    if (result == outcome::not_written || !readable_name || !fits_as_name(name)) value.clear();
    entries.push_back({name, &entry, std::move(value)});
  }

  const variables_map& stored;
  const std::vector<shared_ptr<option_description>>& declared;
  std::set<std::string> declared_names;
  std::vector<toml_entry> entries;
};

// A value at "a" and a table at "a" (for "a.b") cannot both be: the value
// whose name another written name continues below a "." is not written.
void leave_out_table_names(std::vector<toml_entry>& entries) {
  std::set<std::string_view> written;
  for (const toml_entry& entry : entries) {
    if (!entry.value.empty()) written.insert(entry.name);
  }
  for (toml_entry& entry : entries) {
    if (entry.value.empty()) continue;
    const std::string below = entry.name + '.';
    const auto next = written.lower_bound(below);
    if (next != written.end() && detail::begins_with(*next, below)) entry.value.clear();
  }
}

// The section of a name: the part before its last ".", if it has one.
bool has_section(const std::string& name) { return name.find('.') != std::string::npos; }

std::string_view section_of(const std::string& name) {
  return std::string_view(name).substr(0, name.rfind('.'));
}

void write_entry(std::ostream& out, const toml_entry& entry, bool with_origins) {
  const value_origin& origin = entry.entry->origin();
  if (with_origins && origin.kind() != source_kind::none) {
    out << "# " << detail::toml_comment(to_string(origin)) << '\n';
  }
  if (entry.value.empty()) {
    out << "# " << detail::toml_comment(entry.name) << ": cannot be written here\n";
    return;
  }
  std::string line;
  const std::size_t dot = entry.name.rfind('.');
  detail::append_toml_key(line, dot == std::string::npos
                                    ? std::string_view(entry.name)
                                    : std::string_view(entry.name).substr(dot + 1));
  line.append(" = ").append(entry.value);
  out << line << '\n';
}

// One table of the document: its path and its entries, in order.
struct toml_table {
  std::string_view path;
  std::vector<const toml_entry*> entries;
  bool has_values = false;
};

// The names without a "." first, then one table per section in the order of
// its first entry. A section none of whose entries is written gets no
// header (its path may be a written value); its comments go with the first
// part.
std::vector<toml_table> tables_of(const std::vector<toml_entry>& entries) {
  std::vector<toml_table> tables(1);
  std::unordered_map<std::string_view, std::size_t> table_numbers;
  for (const toml_entry& entry : entries) {
    std::size_t number = 0;
    if (has_section(entry.name)) {
      const auto [known, added] = table_numbers.emplace(section_of(entry.name), tables.size());
      if (added) tables.push_back({known->first, {}, false});
      number = known->second;
    }
    toml_table& table = tables[number];
    table.entries.push_back(&entry);
    table.has_values = table.has_values || !entry.value.empty();
  }
  for (std::size_t number = 1; number < tables.size(); ++number) {
    if (tables[number].has_values) continue;
    std::vector<const toml_entry*>& moved = tables[number].entries;
    tables.front().entries.insert(tables.front().entries.end(), moved.begin(), moved.end());
    moved.clear();
  }
  return tables;
}

}  // namespace

void write_toml(std::ostream& out, const variables_map& values, const options_description& options,
                bool with_origins) {
  out.width(0);
  std::vector<toml_entry> entries = entry_collector(values, options).collect();
  leave_out_table_names(entries);
  const std::vector<toml_table> tables = tables_of(entries);
  bool written = false;
  for (const toml_table& table : tables) {
    if (table.entries.empty()) continue;
    if (&table != &tables.front()) {
      std::string header = written ? "\n[" : "[";
      detail::append_toml_path(header, table.path);
      out << header << "]\n";
    }
    for (const toml_entry* entry : table.entries) write_entry(out, *entry, with_origins);
    written = true;
  }
}

}  // namespace zorvat::argvane
