// The positional description: the finite list kept as runs of positions
// that share a name (one run per add call at most), plus one optional name
// for every position past the list.
#include <algorithm>
#include <cstddef>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "declare/declaration_access.hpp"
#include "declare/positional_access.hpp"
#include "zorvat/argvane/errors.hpp"
#include "zorvat/argvane/positional_options.hpp"

namespace zorvat::argvane {

positional_options_description::positional_options_description() = default;

// A count that would shrink the list below empty leaves it empty.
positional_options_description& positional_options_description::add(const char* name, int count) {
  if (name == nullptr) throw error("positional_options_description::add: null name");
  // A count of 0 matches no branch and changes nothing. For -1 the name is stored apart from the
  // runs, so a later -1 call replaces it and leaves the finite list alone.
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
  // An empty unlimited name counts as none, so the total then comes from the finite list, clamped
  // because the 64-bit sum can exceed unsigned.
  if (!unlimited_name.empty()) return largest;
  return static_cast<unsigned>(std::min<unsigned long long>(finite_count(), largest));
}

const std::string& positional_options_description::name_for_position(unsigned position) const {
  // Run ends are exclusive and strictly increasing, so the first end above the position belongs to
  // its run. With ends 2 and 3, position 1 falls in the first run, 2 in the second, and 3 gets the
  // unlimited name, which may be empty.
  const auto covering = std::upper_bound(
      runs.begin(), runs.end(), position,
      [](unsigned long long wanted, const run& candidate) { return wanted < candidate.end; });
  return covering == runs.end() ? unlimited_name : covering->name;
}

unsigned long long positional_options_description::finite_count() const {
  // Ends are cumulative, so the last one is the length of the whole list.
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
  // A run starts where the one before it ends, and goes when that start is at or past the kept
  // length. Ends 2 and 5 shrunk by 4 keep 1: the second run (start 2) goes, the first (start 0)
  // stays and is cut to end 1.
  while (!runs.empty() && (runs.size() == 1 ? 0 : runs[runs.size() - 2].end) >= kept) {
    runs.pop_back();
  }
  if (!runs.empty()) runs.back().end = kept;
}

namespace detail {

std::vector<positional_argument> positional_access::arguments(
    const positional_options_description& positional) {
  std::vector<positional_argument> arguments;
  std::unordered_map<std::string, std::size_t> places;
  const auto enter = [&](const std::string& name, bool unlimited) {
    // The map holds each name's index in the result; a repeated name gets its first index back.
    const auto known = places.emplace(name, arguments.size());
    if (known.second) {
      arguments.push_back({name, unlimited});
    } else if (unlimited) {
      arguments[known.first->second].unlimited = true;
    }
  };
  for (const positional_options_description::run& each : positional.runs) {
    if (!each.name.empty()) enter(each.name, false);
  }
  // Entered after the runs, so a new name lands last. Runs a, b, a with unlimited a give a
  // (marked), then b.
  if (!positional.unlimited_name.empty()) enter(positional.unlimited_name, true);
  return arguments;
}

std::string shown_argument_name(const options_description& options, const std::string& name) {
  // Prefix matching is off, so an argument whose name merely begins an option's name does not
  // borrow its value name.
  const option_description* option = options.find_nothrow(name, false);
  const value_declaration* declared =
      option != nullptr ? declaration_access::declaration(*option) : nullptr;
  if (declared != nullptr && !declared->value_name.empty()) return declared->value_name;
  std::string shown = name;
  for (char& letter : shown) {
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  }
  return shown;
}

}  // namespace detail

}  // namespace zorvat::argvane
