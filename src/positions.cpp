// The positional description: a list of names by position plus one optional
// name for every position past the list.
#include "zorvat/argvane/positional_options.hpp"

#include <cstddef>
#include <limits>

namespace zorvat::argvane {

positional_options_description::positional_options_description() = default;

// A count that would shrink the list below empty leaves it empty.
positional_options_description& positional_options_description::add(const char* name, int count) {
  if (count == -1) {
    unlimited_name = name;
    return *this;
  }
  const long long new_length = static_cast<long long>(names_by_position.size()) + count;
  names_by_position.resize(new_length < 0 ? 0 : static_cast<std::size_t>(new_length), name);
  return *this;
}

unsigned positional_options_description::max_total_count() const {
  if (!unlimited_name.empty()) return std::numeric_limits<unsigned>::max();
  return static_cast<unsigned>(names_by_position.size());
}

const std::string& positional_options_description::name_for_position(unsigned position) const {
  if (position < names_by_position.size()) return names_by_position[position];
  return unlimited_name;
}

}  // namespace zorvat::argvane
