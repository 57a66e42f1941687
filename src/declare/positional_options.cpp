// The positional description: the finite list kept as runs of positions
// that share a name (one run per add call at most), plus one optional name
// for every position past the list.
#include <algorithm>
#include <limits>

#include "zorvat/argvane/errors.hpp"
#include "zorvat/argvane/positional_options.hpp"

namespace zorvat::argvane {

positional_options_description::positional_options_description() = default;

// A count that would shrink the list below empty leaves it empty.
positional_options_description& positional_options_description::add(const char* name, int count) {
  if (name == nullptr) throw error("positional_options_description::add: null name");
  if (count == -1) {
    unlimited_name = name;
  } else if (count > 0) {
    grow(name, static_cast<unsigned long long>(count));
  } else if (count < 0) {
    // -(count + 1) + 1 is the magnitude, also for the smallest int.
    shrink(static_cast<unsigned long long>(-(count + 1)) + 1);
  }
  return *this;
}

unsigned positional_options_description::max_total_count() const {
  constexpr unsigned largest = std::numeric_limits<unsigned>::max();
  if (!unlimited_name.empty()) return largest;
  return static_cast<unsigned>(std::min<unsigned long long>(finite_count(), largest));
}

const std::string& positional_options_description::name_for_position(unsigned position) const {
  const auto covering = std::upper_bound(
      runs.begin(), runs.end(), position,
      [](unsigned long long wanted, const run& candidate) { return wanted < candidate.end; });
  return covering == runs.end() ? unlimited_name : covering->name;
}

unsigned long long positional_options_description::finite_count() const {
  return runs.empty() ? 0 : runs.back().end;
}

// A name that continues the last run lengthens it.
void positional_options_description::grow(const char* name, unsigned long long count) {
  const unsigned long long end = finite_count() + count;
  if (!runs.empty() && runs.back().name == name) {
    runs.back().end = end;
    return;
  }
  runs.push_back(run{name, end});
}

void positional_options_description::shrink(unsigned long long count) {
  const unsigned long long total = finite_count();
  const unsigned long long kept = count >= total ? 0 : total - count;
  while (!runs.empty() && (runs.size() == 1 ? 0 : runs[runs.size() - 2].end) >= kept) {
    runs.pop_back();
  }
  if (!runs.empty()) runs.back().end = kept;
}

}  // namespace zorvat::argvane
