// suggest_options and the ranking of names behind it.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "suggestions.hpp"
#include "text_helpers.hpp"
#include "zorvat/argvane/diagnostics.hpp"
#include "zorvat/argvane/options_description.hpp"

namespace zorvat::argvane {

namespace {

// Case is folded in ASCII only, so that the suggestions do not depend on the
// global locale.
bool starts_with_folded(const std::string& text, const std::string& folded_start) {
  if (text.size() < folded_start.size()) return false;
  for (std::size_t index = 0; index < folded_start.size(); ++index) {
    if (detail::ascii_lower(text[index]) != folded_start[index]) return false;
  }
  return true;
}

std::size_t difference(std::size_t first, std::size_t second) {
  return first > second ? first - second : second - first;
}

}  // namespace

namespace detail {

name_ranking::name_ranking(const std::string& name)
    : given(name.substr(std::min(name.find_first_not_of('-'), name.size()))),
      folded_given(ascii_lowered(given)),
      allowed(given.size() <= 4 ? 1 : 2) {}

void name_ranking::offer(const std::string& candidate) {
  if (given.empty() || candidate == given) return;
  const std::size_t distance = distance_to(candidate);
  if (distance > allowed) return;
  std::vector<std::string>& same_distance = ranked[distance];
  if (same_distance.size() == most_kept) return;
  if (std::find(same_distance.begin(), same_distance.end(), candidate) != same_distance.end()) {
    return;
  }
  same_distance.push_back(candidate);
}

std::vector<std::string> name_ranking::best() const {
  std::vector<std::string> result;
  for (const std::vector<std::string>& same_distance : ranked) {
    for (const std::string& name : same_distance) {
      if (result.size() == most_kept) return result;
      result.push_back(name);
    }
  }
  return result;
}

// The optimal-string-alignment distance between the folded name (rows) and
// the folded candidate (columns), one row at a time. Every entry of a row is
// at least the smallest entry of the row before (a transposition reaches two
// rows back, but through an entry of the row before that is no larger), so
// once a whole row exceeds `allowed` the distance does too.
std::size_t name_ranking::distance_to(const std::string& candidate) {
  const std::size_t too_far = allowed + 1;
  if (starts_with_folded(candidate, folded_given)) {
    return candidate.size() == given.size() ? 0 : 1;
  }
  const std::size_t columns = candidate.size();
  if (difference(columns, given.size()) > allowed) return too_far;
  const std::string folded_candidate = ascii_lowered(candidate);
  before_previous.resize(columns + 1);
  previous.resize(columns + 1);
  current.resize(columns + 1);
  for (std::size_t column = 0; column <= columns; ++column) previous[column] = column;
  for (std::size_t row = 1; row <= given.size(); ++row) {
    const char letter = folded_given[row - 1];
    current[0] = row;
    std::size_t row_smallest = row;
    for (std::size_t column = 1; column <= columns; ++column) {
      const char other = folded_candidate[column - 1];
      const std::size_t replaced = previous[column - 1] + (letter == other ? 0 : 1);
      std::size_t entry = std::min({previous[column] + 1, current[column - 1] + 1, replaced});
      if (row > 1 && column > 1 && letter == folded_candidate[column - 2] &&
          folded_given[row - 2] == other) {
        entry = std::min(entry, before_previous[column - 2] + 1);
      }
      current[column] = entry;
      row_smallest = std::min(row_smallest, entry);
    }
    if (row_smallest > allowed) return too_far;
    before_previous.swap(previous);
    previous.swap(current);
  }
  return std::min(previous[columns], too_far);
}

}  // namespace detail

std::vector<std::string> suggest_options(const options_description& options,
                                         const std::string& name) {
  detail::name_ranking ranking(name);
  for (const shared_ptr<option_description>& option : options.options()) {
    const std::string& long_name = option->long_name();
    if (long_name.empty() || detail::is_wildcard(long_name)) continue;
    ranking.offer(long_name);
  }
  return ranking.best();
}

}  // namespace zorvat::argvane
