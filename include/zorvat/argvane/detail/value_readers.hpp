// What the general validator's inline code needs: the whole-token readers of
// numbers and of other types through a stream, the string validators' rule
// for a token, and the traits that choose a reader.
#pragma once

#include <istream>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>

#include "zorvat/argvane/export.hpp"

namespace zorvat::argvane::detail {

// What the string validators store for a token: the token without one
// matching pair of enclosing apostrophes or double quotes; a lone one gives
// the empty string.
ARGVANE_API std::string string_value(const std::string& token);
ARGVANE_API std::wstring string_value(const std::wstring& token);

// Whole-token readers for the general validator. Each returns false, leaving
// `result` unspecified, unless the entire token is one value in range: no
// leading or trailing space, no characters left over, not empty. Numbers are
// decimal and read independently of any locale; a single leading '+' is
// accepted, a '-' only for signed and floating types.
ARGVANE_API bool read_signed(const std::string& token, long long lowest, long long highest,
                             long long& result);
ARGVANE_API bool read_unsigned(const std::string& token, unsigned long long highest,
                               unsigned long long& result);
ARGVANE_API bool read_floating(const std::string& token, float& result);
ARGVANE_API bool read_floating(const std::string& token, double& result);
ARGVANE_API bool read_floating(const std::string& token, long double& result);

// Reads `token` with `reader` from a classic-locale narrow string stream that
// skips no whitespace (std::noskipws) into `target`; true when the read
// succeeded and consumed the whole token.
ARGVANE_API bool read_with_stream(const std::string& token, void (*reader)(std::istream&, void*),
                                  void* target);

// The narrow form of a wide token when all its characters are ASCII.
ARGVANE_API bool narrow_ascii(const std::wstring& token, std::string& narrow);

template <class T, class = void>
struct is_readable : std::false_type {};
template <class T>
struct is_readable<T, std::void_t<decltype(std::declval<std::istream&>() >> std::declval<T&>())>>
    : std::true_type {};

// Arithmetic types read as numbers, signed char and unsigned char as small
// integers too; `char` is one character, read through a stream.
template <class T>
inline constexpr bool is_number_v =
    std::is_arithmetic_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>;

template <class T>
void read_value(std::istream& in, void* target) {
  in >> *static_cast<T*>(target);
}

template <class T>
bool read_token(const std::string& token, T& result) {
  if constexpr (std::is_floating_point_v<T>) {
    return read_floating(token, result);
  } else if constexpr (is_number_v<T> && std::is_signed_v<T>) {
    long long number = 0;
    if (!read_signed(token, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), number))
      return false;
    result = static_cast<T>(number);
    return true;
  } else if constexpr (is_number_v<T>) {
    unsigned long long number = 0;
    if (!read_unsigned(token, std::numeric_limits<T>::max(), number)) return false;
    result = static_cast<T>(number);
    return true;
  } else {
    return read_with_stream(token, &read_value<T>, &result);
  }
}

template <class T>
bool read_token(const std::wstring& token, T& result) {
  std::string narrow;
  return narrow_ascii(token, narrow) && read_token(narrow, result);
}

}  // namespace zorvat::argvane::detail
