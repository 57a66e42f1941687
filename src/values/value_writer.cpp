// The value writer's destructor, the key function that places its vtable
// here, and the text of a string value for the string validator.
#include "zorvat/argvane/detail/value_writer.hpp"

#include <string>

namespace zorvat::argvane::detail {

value_writer::~value_writer() = default;

std::string string_value_text(const std::string& value) {
  if (value.empty()) return value;
  const char first = value.front();
  const bool loses_quotes = (first == '\'' || first == '"') && value.back() == first;
  return loses_quotes ? first + value + first : value;
}

}  // namespace zorvat::argvane::detail
