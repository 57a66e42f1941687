// What typed_value's inline code needs beyond its class: the parameter text
// help shows, the messages of choices and range, the counting of a counter,
// the splitting of delimited tokens and the lookup of named choices, the
// traits of value types (list, map, optional, comparable, writable) and the
// texts of values and defaults.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "zorvat/argvane/detail/value_declaration.hpp"
#include "zorvat/argvane/export.hpp"
#include "zorvat/argvane/lexical_cast.hpp"
#include "zorvat/argvane/types.hpp"

namespace zorvat::argvane::detail {

// A typed value's name(): arg, or "arg (=<default_text>)" when it has a
// default whose text is not empty.
ARGVANE_API std::string parameter_name(bool has_default, const std::string& default_text);
/// The same for a typed value that declares a value name, choices or an
/// implicit value: the value name, else the choices ("{a|b|c}"), else arg;
/// within "[=...]" for an implicit value; then " (=<default_text>)" as above,
/// then " (alone: <implicit text>)" when that text is not empty.
///   "NUM"   "{never|always|auto} (=never)"   "[=WHEN] (=never) (alone: always)"
ARGVANE_API std::string parameter_name(const value_declaration& declared, bool has_default,
                                       const std::string& default_text);

/// Throws validation_error "invalid option value '<token>' (expected one of:
/// <choices joined by ', '>)".
[[noreturn]] ARGVANE_API void reject_choice(const std::string& token,
                                            const std::vector<std::string>& choice_texts);
/// Throws validation_error "value <token> out of range [<low>, <high>]".
[[noreturn]] ARGVANE_API void reject_out_of_range(const std::string& token, const std::string& low,
                                                  const std::string& high);
/// Throws error "typed_value::range: low above high".
[[noreturn]] ARGVANE_API void reject_bounds();
/// Throws error "typed_value::alias: '<name>' is not a long name".
[[noreturn]] ARGVANE_API void reject_alias(const std::string& name);

/// A token as a message shows it: narrow as it is; wide in the local 8-bit
/// encoding, or "<unrepresentable unicode string>".
inline const std::string& message_text(const std::string& token) { return token; }
ARGVANE_API std::string message_text(const std::wstring& token);

/// One occurrence of a count_switch(): no token, or one boolean word (as the
/// bool validator reads it), adds 1 for true and 0 for false to the count
/// held (none yet: 0); the count stops at the largest unsigned.
ARGVANE_API void count_occurrence(any& value_store, const std::vector<std::string>& new_tokens);

/// Every token split at `separator`, in order: "a,b" gives "a" and "b",
/// "a,,b" an empty piece between them, "" one empty piece.
ARGVANE_API std::vector<std::string> split_tokens(const std::vector<std::string>& tokens,
                                                  char separator);
ARGVANE_API std::vector<std::wstring> split_tokens(const std::vector<std::wstring>& tokens,
                                                   char separator);

/// The place of `token` among the names of named choices; throws the
/// validation_error of reject_choice() when it is none of them.
ARGVANE_API std::size_t named_choice_place(const std::string& token,
                                           const std::vector<std::string>& names);

/// What a value type holds: its element type (what choices and range are
/// about) and whether it is a list, a map or an optional. Any other type is
/// its own element.
template <class T>
struct list_traits {
  using element = T;                          ///< the type itself
  static constexpr bool is_list = false;      ///< not a list
  static constexpr bool is_map = false;       ///< not a map
  static constexpr bool is_optional = false;  ///< not an optional
};
/// A list's element type.
template <class E, class Allocator>
struct list_traits<std::vector<E, Allocator>> {
  using element = E;                          ///< the element type
  static constexpr bool is_list = true;       ///< a list
  static constexpr bool is_map = false;       ///< not a map
  static constexpr bool is_optional = false;  ///< not an optional
};
/// A map gathers entries as a list gathers elements; its element is the
/// mapped value.
template <class K, class V, class Compare, class Allocator>
struct list_traits<std::map<K, V, Compare, Allocator>> {
  using element = V;                          ///< the mapped type
  static constexpr bool is_list = true;       ///< gathers every occurrence
  static constexpr bool is_map = true;        ///< a map
  static constexpr bool is_optional = false;  ///< not an optional
};
/// An optional holds one value of its element type when it is given.
template <class E>
struct list_traits<std::optional<E>> {
  using element = E;                         ///< the value type
  static constexpr bool is_list = false;     ///< not a list
  static constexpr bool is_map = false;      ///< not a map
  static constexpr bool is_optional = true;  ///< an optional
};

/// Whether two T compare with operator==.
template <class T, class = void>
struct is_equality_comparable : std::false_type {};
template <class T>
struct is_equality_comparable<
    T, std::void_t<decltype(std::declval<const T&>() == std::declval<const T&>())>>
    : std::true_type {};

template <class T, class = void>
struct is_writable : std::false_type {};
template <class T>
struct is_writable<T,
                   std::void_t<decltype(std::declval<std::ostream&>() << std::declval<const T&>())>>
    : std::true_type {};

// lexical_cast of one value (which may throw bad_lexical_cast), except that
// signed char and unsigned char (int8_t, uint8_t), whose tokens are read as
// numbers, are written as numbers too rather than as characters.
template <class T>
std::string value_text(const T& value) {
  if constexpr (std::is_same_v<T, signed char> || std::is_same_v<T, unsigned char>) {
    return lexical_cast(static_cast<int>(value));
  } else {
    return lexical_cast(value);
  }
}

// The text a default value is shown with in help: value_text of the value,
// or "" for a type that a stream cannot write.
template <class T>
std::string default_text_of(const T& value) {
  if constexpr (is_writable<T>::value) {
    return value_text(value);
  } else {
    return std::string();
  }
}

// A list default is shown as its elements separated by "," ("a,b"); an
// empty list, or one whose elements a stream cannot write, shows nothing.
template <class T>
std::string default_text_of(const std::vector<T>& values) {
  std::string text;
  if constexpr (is_writable<T>::value) {
    const char* separator = "";
    for (const T& element : values) {
      text += separator;
      text += value_text(element);
      separator = ",";
    }
  }
  return text;
}

// An optional shows its value, or nothing when it is empty.
template <class T>
std::string default_text_of(const std::optional<T>& value) {
  return value ? default_text_of(*value) : std::string();
}

// A map shows its entries as KEY=VALUE separated by ",", or nothing when a
// stream cannot write its keys or values.
template <class K, class V, class Compare, class Allocator>
std::string default_text_of(const std::map<K, V, Compare, Allocator>& values) {
  std::string text;
  if constexpr (is_writable<K>::value && is_writable<V>::value) {
    const char* separator = "";
    for (const auto& [key, value] : values) {
      text += separator;
      text += value_text(key) + "=" + value_text(value);
      separator = ",";
    }
  }
  return text;
}

}  // namespace zorvat::argvane::detail
