// write_config: the final values as a configuration file.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <locale>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "output/delimited_texts.hpp"
#include "store/storage_access.hpp"
#include "text/text_helpers.hpp"
#include "zorvat/argvane/config_writer.hpp"
#include "zorvat/argvane/detail/value_writer.hpp"
#include "zorvat/argvane/options_description.hpp"
#include "zorvat/argvane/origin.hpp"
#include "zorvat/argvane/validators.hpp"
#include "zorvat/argvane/value_semantic.hpp"
#include "zorvat/argvane/variables_map.hpp"

namespace zorvat::argvane {

namespace {

using detail::storage_access;

// The characters the configuration parser trims from names and values.
constexpr std::string_view blanks = " \t\r\n";

// Whether a line "name = text" gives `text` back as the value: not empty,
// no comment sign, no line break, no blank at either end.
bool fits_as_value(const std::string& text) {
  if (text.empty() || text.find_first_of("#\r\n") != std::string::npos) return false;
  return blanks.find(text.front()) == std::string_view::npos &&
         blanks.find(text.back()) == std::string_view::npos;
}

// A name must not hold the '=' that ends it either, nor begin with the
// byte-order mark that the parser skips at the start of a file.
bool fits_as_name(const std::string& name) {
  return fits_as_value(name) && name.find('=') == std::string::npos &&
         name.compare(0, 3, "\xEF\xBB\xBF") != 0;
}

// A comment ends at a line break, so that a name or a file name holding one
// could otherwise start a line the parser reads as a setting.
std::string comment_text(const std::string& text) {
  std::string result;
  result.reserve(text.size());
  for (const char character : text) {
    if (character == '\n') {
      result += "\\n";
    } else if (character == '\r') {
      result += "\\r";
    } else {
      result += character;
    }
  }
  return result;
}

// The texts `entry` is written with, one per line; false when it has none.
// A string, or a list of them, is written from the value itself: by its typed
// semantic, which knows whether its reader takes enclosing quotes off (and
// has none to write for a value its named choices give no name), else as it
// is (an untyped value keeps its token whole). Any other value given by
// a source is written from its tokens, which read back into the same value
// whatever its type (`from_tokens` tells so). An occurrence of an option that
// may take no token (a switch) adds to its value without adding a token, so
// such an option's tokens need not make its whole value: its semantic writes
// it, as it writes a default.
bool texts_of(const variable_value& entry, const value_semantic* semantic,
              std::vector<std::string>& texts, bool& from_tokens) {
  const any& value = entry.holder();
  const auto* writer = dynamic_cast<const detail::value_writer*>(semantic);
  const auto* text = std::any_cast<std::string>(&value);
  const auto* list = std::any_cast<std::vector<std::string>>(&value);
  from_tokens = false;
  if (text != nullptr || list != nullptr) {
    if (writer != nullptr) return writer->write_texts(value, texts);
    if (text != nullptr) {
      texts.push_back(*text);
    } else {
      texts = *list;
    }
    return true;
  }
  const std::vector<std::string>& tokens = storage_access::tokens(entry);
  const bool every_occurrence_has_tokens = semantic == nullptr || semantic->min_tokens() > 0;
  if (!entry.is_defaulted() && !tokens.empty() && every_occurrence_has_tokens) {
    texts = tokens;
    from_tokens = true;
    return true;
  }
  return writer != nullptr && writer->write_texts(value, texts);
}

// The texts of `entry`, one per line: a delimited list's one per element.
bool line_texts_of(const variable_value& entry, const value_semantic* semantic,
                   std::vector<std::string>& texts) {
  bool from_tokens = false;
  if (!texts_of(entry, semantic, texts, from_tokens)) return false;
  const char delimiter = detail::delimiter_of(semantic);
  return delimiter == '\0' || detail::delimited_texts(texts, delimiter, from_tokens);
}

bool all_fit(const std::vector<std::string>& texts) {
  return std::all_of(texts.begin(), texts.end(), fits_as_value);
}

// Whether a line "name = text" would read back as a section header: it
// begins with '[' and ends with ']'.
bool reads_as_section(const std::string& name, const std::vector<std::string>& texts) {
  return name.front() == '[' &&
         std::any_of(texts.begin(), texts.end(),
                     [](const std::string& text) { return text.back() == ']'; });
}

// The lines of one entry: its origin, then its values or the reason why
// there are none. `readable_name` says whether the parser takes the name.
void write_entry(std::ostream& out, const std::string& name, bool readable_name,
                 const variable_value& entry, const value_semantic* declared_semantic,
                 bool with_origins) {
  if (entry.is_empty()) return;
  const value_semantic* semantic = storage_access::semantic(entry).get();
  if (semantic == nullptr) semantic = declared_semantic;
  std::vector<std::string> texts;
  const bool written = readable_name && fits_as_name(name) &&
                       line_texts_of(entry, semantic, texts) && all_fit(texts) &&
                       !reads_as_section(name, texts);
  if (written && texts.empty()) return;  // an empty list: nothing to read back
  if (with_origins && entry.origin().kind() != source_kind::none) {
    out << "# " << comment_text(to_string(entry.origin())) << '\n';
  }
  if (!written) {
    out << "# " << comment_text(name) << ": cannot be written here\n";
    return;
  }
  for (const std::string& text : texts) out << name << " = " << text << '\n';
}

// The entries a wildcard option covers, in name order, except those that
// another option declares (they are written in its place). The command line
// also takes the bare prefix ("plugin.") as a name, a configuration file
// does not.
void write_wildcard(std::ostream& out, const std::string& long_name, const variables_map& values,
                    const value_semantic* semantic, const std::set<std::string>& declared_names,
                    bool with_origins) {
  const std::string prefix = long_name.substr(0, long_name.size() - 1);
  for (auto position = values.lower_bound(prefix);
       position != values.end() && position->first.compare(0, prefix.size(), prefix) == 0;
       ++position) {
    // The wildcard's own name is an entry of its own ("--plugin.*" given).
    if (position->first != long_name && declared_names.count(position->first) != 0) continue;
    const bool readable_name = position->first.size() > prefix.size();
    write_entry(out, position->first, readable_name, position->second, semantic, with_origins);
  }
}

}  // namespace

void write_config(std::ostream& out, const variables_map& values,
                  const options_description& options, bool with_origins) {
  out.width(0);
  const std::vector<shared_ptr<option_description>>& declared = options.options();
  std::set<std::string> declared_names;
  for (const shared_ptr<option_description>& option : declared) {
    declared_names.insert(option->long_name());
  }
  std::set<std::string> written_names;  // an option declared twice is written once
  for (const shared_ptr<option_description>& option : declared) {
    const std::string& long_name = option->long_name();
    if (long_name.empty() || !written_names.insert(long_name).second) continue;
    const value_semantic* semantic = option->semantic().get();
    if (detail::is_wildcard(long_name)) {
      write_wildcard(out, long_name, values, semantic, declared_names, with_origins);
      continue;
    }
    const auto position = values.find(long_name);
    if (position != values.end()) {
      write_entry(out, long_name, true, position->second, semantic, with_origins);
    }
  }
}

}  // namespace zorvat::argvane
