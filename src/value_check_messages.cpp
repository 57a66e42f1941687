// The messages of the checks typed values make while reading tokens once
// choices or a range are set, in a unit of their own: only a program that
// sets them links these.
#include <exception>
#include <string>
#include <vector>

#include "zorvat/argvane/convert.hpp"
#include "zorvat/argvane/errors.hpp"
#include "zorvat/argvane/typed_value.hpp"

namespace zorvat::argvane {

void detail::reject_choice(const std::string& token, const std::vector<std::string>& choice_texts) {
  std::string expected;
  for (const std::string& choice : choice_texts) {
    if (!expected.empty()) expected += ", ";
    expected += choice;
  }
  throw validation_error("invalid option value '" + token + "' (expected one of: " + expected +
                         ")");
}

void detail::reject_out_of_range(const std::string& token, const std::string& low,
                                 const std::string& high) {
  throw validation_error("value " + token + " out of range [" + low + ", " + high + "]");
}

void detail::reject_bounds() { throw error("typed_value::range: low above high"); }

std::string detail::message_text(const std::wstring& token) {
  try {
    return to_local_8_bit(token);
  } catch (const std::exception&) {
    return "<unrepresentable unicode string>";
  }
}

}  // namespace zorvat::argvane
