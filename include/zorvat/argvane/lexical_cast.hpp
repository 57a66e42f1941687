/// \file
/// lexical_cast: a value written as text the way a default-formatted narrow
/// string stream writes it, and bad_lexical_cast, thrown when it cannot be.
#pragma once

#include <iosfwd>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "zorvat/argvane/export.hpp"

namespace zorvat::argvane {

/// Thrown by lexical_cast when a value cannot be written as text.
class ARGVANE_API bad_lexical_cast : public std::bad_cast {
 public:
  /// "bad lexical cast: source type value could not be interpreted as target"
  const char* what() const noexcept override;
};

/// \cond internal
namespace detail {

// Writes a value with `writer` into a fresh default-formatted narrow string
// stream and returns the text; throws bad_lexical_cast when the stream fails.
ARGVANE_API std::string write_with_stream(void (*writer)(std::ostream&, const void*),
                                          const void* value);

template <class T>
void write_value(std::ostream& out, const void* value) {
  out << *static_cast<const T*>(value);
}

// The text write_with_stream gives for an integer, made without a stream
// while the global locale is the classic one (no digit grouping).
ARGVANE_API std::string write_signed(long long value);
ARGVANE_API std::string write_unsigned(unsigned long long value);

// Integer types a stream writes as numbers; the character types are
// written as characters and take the stream's road.
template <class T>
inline constexpr bool is_written_as_number_v =
    std::is_integral_v<T> && !std::is_same_v<T, char> && !std::is_same_v<T, signed char> &&
    !std::is_same_v<T, unsigned char> && !std::is_same_v<T, wchar_t> &&
    !std::is_same_v<T, char16_t> && !std::is_same_v<T, char32_t>;

}  // namespace detail
/// \endcond

/// The value written to a narrow string stream with default formatting
/// ("1" for true). Throws bad_lexical_cast when the stream cannot write it.
/// T needs an operator<< for std::ostream, which must be visible (include
/// `<ostream>`) where lexical_cast<T> is used.
template <class T>
std::string lexical_cast(const T& value) {
  if constexpr (detail::is_written_as_number_v<T> && std::is_signed_v<T>) {
    return detail::write_signed(value);
  } else if constexpr (detail::is_written_as_number_v<T>) {
    return detail::write_unsigned(value);  // bool too: "0" or "1"
  } else {
    return detail::write_with_stream(&detail::write_value<T>, &value);
  }
}

}  // namespace zorvat::argvane
