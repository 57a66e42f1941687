// The texts of floating-point values as the value writer gives them: the
// shortest text that reads back as the value.
#include <cmath>
#include <limits>
#include <locale>
#include <sstream>
#include <string>

#include "zorvat/argvane/detail/value_writer.hpp"
#include "zorvat/argvane/validators.hpp"

namespace zorvat::argvane::detail {

namespace {

// Written as operator<< writes it in the classic locale, which the
// validators read numbers in. Starting at the stream's default precision
// keeps the usual texts ("0.5", "2.25") as short as operator<< makes them;
// more digits are added only until the text reads back as the value.
template <class T>
std::string shortest_text(T value) {
  if (!std::isfinite(value)) return std::string();
  constexpr int default_digits = 6;
  for (int digits = default_digits; digits <= std::numeric_limits<T>::max_digits10; ++digits) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.precision(digits);
    out << value;
    std::string text = out.str();
    T read_back{};
    if (read_floating(text, read_back) && read_back == value) return text;
  }
  return std::string();
}

}  // namespace

std::string floating_text(float value) { return shortest_text(value); }
std::string floating_text(double value) { return shortest_text(value); }
std::string floating_text(long double value) { return shortest_text(value); }

}  // namespace zorvat::argvane::detail
