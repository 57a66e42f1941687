// Small text helpers that several units of the library share (private to
// the library): a prefix test, the two ways the library folds case, the
// wildcard test of a long name, and an option key as messages quote it.
#pragma once

#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>

namespace zorvat::argvane::detail {

// Whether `text` starts with `start`. Names that share their start (as
// options of one program often do) differ near their end, so the
// characters are compared from the last one back.
//   ("verbose", "verb") -> true   ("verb", "verbose") -> false   (x, "") -> true
inline bool begins_with(std::string_view text, std::string_view start) {
  if (start.size() > text.size()) return false;
  for (std::size_t index = start.size(); index-- > 0;) {
    if (text[index] != start[index]) return false;
  }
  return true;
}

// Whether `text` ends with `end`.
inline bool ends_with(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// ASCII letters in lower case, every other byte as it is, whatever the
// locale: for comparisons that must not depend on the program's locale.
inline char ascii_lower(char character) {
  if (character >= 'A' && character <= 'Z') return static_cast<char>(character - 'A' + 'a');
  return character;
}

inline std::string ascii_lowered(std::string text) {
  for (char& character : text) character = ascii_lower(character);
  return text;
}

// The single-byte tolower of the current C locale, as boolean words and
// environment variable names have always been folded: ASCII in the "C"
// locale, more letters in a locale the program selected with setlocale.
inline char lower_in_c_locale(char character) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
}

// A long name ending in "*" declares a wildcard option.
inline bool is_wildcard(std::string_view long_name) {
  return !long_name.empty() && long_name.back() == '*';
}

// An option key as a message quotes it: '--name', or '-x' for a short-only
// option, whose key keeps its dash.
inline std::string quoted_option(const std::string& key) {
  if (!key.empty() && key.front() == '-') return "'" + key + "'";
  return "'--" + key + "'";
}

}  // namespace zorvat::argvane::detail
