// What typed_value's inline code needs beyond its class: the parameter text
// help shows, the messages of choices and range, the counting of a counter,
// the traits of value types (list or not, comparable, writable) and the
// texts of values and defaults.
#pragma once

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

/// A token as a message shows it: narrow as it is; wide in the local 8-bit
/// encoding, or "<unrepresentable unicode string>".
inline const std::string& message_text(const std::string& token) { return token; }
ARGVANE_API std::string message_text(const std::wstring& token);

/// One occurrence of a count_switch(): no token, or one boolean word (as the
/// bool validator reads it), adds 1 for true and 0 for false to the count
/// held (none yet: 0); the count stops at the largest unsigned.
ARGVANE_API void count_occurrence(any& value_store, const std::vector<std::string>& new_tokens);

/// The element type of a list value type, and the type itself otherwise.
template <class T>
struct list_traits {
  using element = T;                      ///< the type itself
  static constexpr bool is_list = false;  ///< not a list
};
/// A list's element type.
template <class E, class Allocator>
struct list_traits<std::vector<E, Allocator>> {
  using element = E;                     ///< the element type
  static constexpr bool is_list = true;  ///< a list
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

}  // namespace zorvat::argvane::detail
