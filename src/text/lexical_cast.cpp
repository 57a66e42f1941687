// lexical_cast's pieces built into the library: bad_lexical_cast, the
// stream writer, and integers written without a stream under the classic
// locale.
#include "zorvat/argvane/lexical_cast.hpp"

#include <charconv>
#include <locale>
#include <sstream>
#include <string>
#include <type_traits>

namespace zorvat::argvane {

namespace {

// An integer written by a default-formatted stream under the global locale;
// `negative` says whether `bits` are those of a negative long long.
std::string streamed_integer(bool negative, unsigned long long bits) {
  std::ostringstream out;
  if (negative) {
    out << static_cast<long long>(bits);
  } else {
    out << bits;
  }
  if (out.fail()) throw bad_lexical_cast();
  return out.str();
}

// The integer as a default-formatted stream under the global locale writes
// it; without a stream (whose construction costs far more than the digits)
// while that locale is the classic one, which groups no digits.
template <class integer>
std::string integer_text(integer value) {
  if (std::locale() != std::locale::classic()) {
    bool negative = false;
    if constexpr (std::is_signed_v<integer>) negative = value < 0;
    return streamed_integer(negative, static_cast<unsigned long long>(value));
  }
  char digits[24];
  const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, value);
  return std::string(digits, written.ptr);
}

}  // namespace

const char* bad_lexical_cast::what() const noexcept {
  return "bad lexical cast: source type value could not be interpreted as target";
}

std::string detail::write_with_stream(void (*writer)(std::ostream&, const void*),
                                      const void* value) {
  std::ostringstream out;
  writer(out, value);
  if (out.fail()) throw bad_lexical_cast();
  return out.str();
}

std::string detail::write_signed(long long value) { return integer_text(value); }

std::string detail::write_unsigned(unsigned long long value) { return integer_text(value); }

}  // namespace zorvat::argvane
