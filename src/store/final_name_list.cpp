// The list of fixed names: what one store() call adds to it, sorted, and
// the merge that adds it.
#include "store/final_name_list.hpp"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace zorvat::argvane::detail {

std::vector<std::string> sorted_distinct_names(const std::string** first,
                                               const std::string** last) {
  const auto key_order = [](const std::string* one, const std::string* other) {
    return shorter_or_before(*one, *other);
  };
  const auto same_key = [](const std::string* one, const std::string* other) {
    return *one == *other;
  };
  std::sort(first, last, key_order);
  last = std::unique(first, last, same_key);
  std::vector<std::string> names;
  names.reserve(static_cast<std::size_t>(last - first));
  for (; first != last; ++first) names.push_back(**first);
  return names;
}

// From the back, so that every name moves once.
void merge_names(std::vector<std::string>& names, std::vector<std::string>& added) noexcept {
  std::size_t kept = names.size();
  std::size_t remaining = added.size();
  names.resize(kept + remaining);
  for (std::size_t place = kept + remaining; remaining > 0;) {
    const bool take_kept = kept > 0 && shorter_or_before(added[remaining - 1], names[kept - 1]);
    names[--place] = std::move(take_kept ? names[--kept] : added[--remaining]);
  }
}

}  // namespace zorvat::argvane::detail
