// The readers behind the general validator: whole-token numbers read with
// std::from_chars, and other types through a classic-locale stream.
#include <charconv>
#include <locale>
#include <sstream>
#include <string>
#include <system_error>

#include "zorvat/argvane/validators.hpp"

namespace zorvat::argvane {

namespace {

// The digits of a number token with one optional leading '+' removed; null
// when the token cannot start a number (empty, or a sign after the '+').
const char* number_start(const std::string& token) {
  const char* start = token.data();
  const char* end = start + token.size();
  if (start != end && *start == '+') ++start;
  if (start == end) return nullptr;
  if (start != token.data() && (*start == '+' || *start == '-')) return nullptr;
  return start;
}

// from_chars over the whole token: no characters left over, in range.
template <class number>
bool read_whole(const std::string& token, number& result) {
  const char* start = number_start(token);
  if (start == nullptr) return false;
  const char* end = token.data() + token.size();
  const std::from_chars_result outcome = std::from_chars(start, end, result);
  return outcome.ec == std::errc() && outcome.ptr == end;
}

}  // namespace

bool detail::read_signed(const std::string& token, long long lowest, long long highest,
                         long long& result) {
  return read_whole(token, result) && result >= lowest && result <= highest;
}

bool detail::read_unsigned(const std::string& token, unsigned long long highest,
                           unsigned long long& result) {
  // from_chars takes no sign for unsigned types, so "-1" fails here instead
  // of wrapping round as a stream would.
  return read_whole(token, result) && result <= highest;
}

bool detail::read_floating(const std::string& token, float& result) {
  return read_whole(token, result);
}

bool detail::read_floating(const std::string& token, double& result) {
  return read_whole(token, result);
}

bool detail::read_floating(const std::string& token, long double& result) {
  return read_whole(token, result);
}

bool detail::read_with_stream(const std::string& token, void (*reader)(std::istream&, void*),
                              void* target) {
  if (token.empty()) return false;
  std::istringstream in(token);
  in.imbue(std::locale::classic());
  // Whitespace before the value is refused as whitespace after it is: the
  // whole token is the value.
  in >> std::noskipws;
  reader(in, target);
  return !in.fail() && in.peek() == std::istringstream::traits_type::eof();
}

}  // namespace zorvat::argvane
