// The hook through which write_config writes a value whose type it does not
// know: typed values write theirs with operator<<, one text per element of a
// list. typed_value.hpp builds on it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "zorvat/argvane/export.hpp"
#include "zorvat/argvane/lexical_cast.hpp"
#include "zorvat/argvane/types.hpp"

namespace zorvat::argvane::detail {

// Writes the values of one semantic as the texts a configuration file gives
// to read them back.
class ARGVANE_API value_writer {
 public:
  // Appends to `texts` one text for a single value, one per element of a
  // list; false when `value` holds no value of the semantic's type, or when
  // an element has no operator<< or its text would not read back as it is.
  virtual bool write_texts(const any& value, std::vector<std::string>& texts) const = 0;
  virtual ~value_writer();

 protected:
  value_writer() = default;
  value_writer(const value_writer&) = default;
  value_writer& operator=(const value_writer&) = default;
};

// The text that the narrow string validator reads back as `value`: it takes
// one pair of enclosing quotes off a token, so a value that begins and ends
// with the same quote (a lone quote too) gets one more pair of that quote.
//   plain -> plain   "a" -> ""a""   ' -> '''   'a" -> 'a"
ARGVANE_API std::string string_value_text(const std::string& value);

// The shortest text, with at most max_digits10 digits, that reads back as
// `value`; empty when there is none (an infinity, a NaN).
ARGVANE_API std::string floating_text(float value);
ARGVANE_API std::string floating_text(double value);
ARGVANE_API std::string floating_text(long double value);

template <class T, class = void>
struct is_stream_writable : std::false_type {};
template <class T>
struct is_stream_writable<
    T, std::void_t<decltype(std::declval<std::ostream&>() << std::declval<const T&>())>>
    : std::true_type {};

// One value's text, for a declaration whose tokens are of type charT: as
// operator<< writes it, except that signed and unsigned char, which are read
// as numbers, are written as numbers, a floating value gets the digits it
// needs to read back unchanged, and a narrow declaration's string is written
// so that the string validator gives it back (a wide declaration reads a
// std::string with the general validator, which keeps every character).
template <class charT, class T>
bool append_text(const T& value, std::vector<std::string>& texts) {
  if constexpr (std::is_floating_point_v<T>) {
    std::string text = floating_text(value);
    if (text.empty()) return false;
    texts.push_back(std::move(text));
  } else if constexpr (std::is_same_v<T, signed char> || std::is_same_v<T, unsigned char>) {
    texts.push_back(lexical_cast(static_cast<int>(value)));
  } else if constexpr (std::is_same_v<T, std::string>) {
    texts.push_back(std::is_same_v<charT, char> ? string_value_text(value) : value);
  } else if constexpr (is_stream_writable<T>::value) {
    try {
      texts.push_back(lexical_cast(value));
    } catch (const bad_lexical_cast&) {
      return false;
    }
  } else {
    return false;
  }
  return true;
}

// A single value gives one text.
template <class charT, class T>
bool append_texts(const T& value, std::vector<std::string>& texts) {
  return append_text<charT>(value, texts);
}

// A list gives one text per element, or none at all when one element cannot
// be written.
template <class charT, class E, class Allocator>
bool append_texts(const std::vector<E, Allocator>& values, std::vector<std::string>& texts) {
  const std::size_t size_before = texts.size();
  for (const E& element : values) {
    if (!append_text<charT>(element, texts)) {
      texts.resize(size_before);
      return false;
    }
  }
  return true;
}

// An optional gives the text of its value, or none when it is empty.
template <class charT, class E>
bool append_texts(const std::optional<E>& value, std::vector<std::string>& texts) {
  return !value.has_value() || append_text<charT>(*value, texts);
}

// A map gives one text KEY=VALUE per entry, which the map validator reads
// back, or none at all when an entry cannot be: a key that is empty or holds
// '=', a value that cannot be written, a wide key (which would need
// converting).
template <class charT, class K, class V, class Compare, class Allocator>
bool append_texts(const std::map<K, V, Compare, Allocator>& values,
                  std::vector<std::string>& texts) {
  if constexpr (std::is_same_v<K, std::string>) {
    const std::size_t size_before = texts.size();
    const auto append_entry = [&texts](const auto& entry) {
      const std::string& key = entry.first;
      if (key.empty() || key.find('=') != std::string::npos) return false;
      if (!append_text<charT>(entry.second, texts)) return false;
      texts.back().insert(0, key + "=");
      return true;
    };
    const bool written = std::all_of(values.begin(), values.end(), append_entry);
    if (!written) texts.resize(size_before);
    return written;
  } else {
    static_cast<void>(values);
    static_cast<void>(texts);
    return false;
  }
}

}  // namespace zorvat::argvane::detail
