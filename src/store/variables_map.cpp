// The variables map: lookups by name along a chain of maps, and the
// removing members, which also forget the names that store() fixed.
#include <algorithm>
#include <map>
#include <string>

#include "store/final_name_list.hpp"
#include "zorvat/argvane/variables_map.hpp"

namespace zorvat::argvane {

namespace {

using value_map = std::map<std::string, variable_value>;

// The one empty value that get() returns for every name a map does not
// hold; a function-local static, so its creation is thread-safe.
const variable_value& shared_empty_value() {
  static const variable_value empty;
  return empty;
}

}  // namespace

abstract_variables_map::~abstract_variables_map() = default;

const variable_value& abstract_variables_map::operator[](const std::string& name) const {
  const variable_value& own = get(name);
  if (next_map == nullptr) {
    return own;
  }
  if (own.is_empty()) {
    return (*next_map)[name];
  }
  if (own.is_defaulted()) {
    const variable_value& further = (*next_map)[name];
    if (!further.is_empty() && !further.is_defaulted()) {
      return further;
    }
  }
  return own;
}

void abstract_variables_map::next(abstract_variables_map* next_in_chain) {
  next_map = next_in_chain;
}

variables_map::~variables_map() = default;

const variable_value& variables_map::get(const std::string& name) const {
  const auto position = find(name);
  return position == end() ? shared_empty_value() : position->second;
}

void variables_map::clear() noexcept {
  value_map::clear();
  final_names.clear();
  notify_checks.clear();
  warning_texts.clear();
}

variables_map::iterator variables_map::erase(iterator position) {
  return erase(const_iterator(position));
}

variables_map::iterator variables_map::erase(const_iterator position) {
  detail::remove_name(final_names, position->first);
  return value_map::erase(position);
}

// The fixed names of the keys in [first, last) are the names that sort in
// that range of keys: every fixed name has an entry.
variables_map::iterator variables_map::erase(const_iterator first, const_iterator last) {
  if (first != last) {
    const auto in_range = [&](const std::string& name) {
      return !(name < first->first) && (last == cend() || name < last->first);
    };
    final_names.erase(std::remove_if(final_names.begin(), final_names.end(), in_range),
                      final_names.end());
  }
  return value_map::erase(first, last);
}

variables_map::size_type variables_map::erase(const key_type& key) {
  detail::remove_name(final_names, key);
  return value_map::erase(key);
}

variables_map::node_type variables_map::extract(const_iterator position) {
  detail::remove_name(final_names, position->first);
  return value_map::extract(position);
}

variables_map::node_type variables_map::extract(const key_type& key) {
  detail::remove_name(final_names, key);
  return value_map::extract(key);
}

}  // namespace zorvat::argvane
