// The list of names that earlier store() calls fixed, variables_map's
// final_names (private to the library): the order it is kept in and the two
// searches that store() and the map's removing members share.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

namespace zorvat::argvane::detail {

// The order of the list. It is only searched, so any order serves; this one
// settles most comparisons on the lengths.
inline bool shorter_or_before(const std::string& first, const std::string& second) {
  if (first.size() != second.size()) return first.size() < second.size();
  return first < second;
}

// Whether the sorted `names` hold `name`.
inline bool holds_name(const std::vector<std::string>& names, const std::string& name) {
  return std::binary_search(names.begin(), names.end(), name, shorter_or_before);
}

// Removes `name` from the sorted `names`, where it is at most once.
inline void remove_name(std::vector<std::string>& names, const std::string& name) {
  const auto position = std::lower_bound(names.begin(), names.end(), name, shorter_or_before);
  if (position != names.end() && *position == name) names.erase(position);
}

}  // namespace zorvat::argvane::detail
