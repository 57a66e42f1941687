// suggest_options and the ranking of names behind it.
#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "report/suggestions.hpp"
#include "text/text_helpers.hpp"
#include "zorvat/argvane/detail/value_declaration.hpp"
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

// The Damerau-Levenshtein distance (insertions, deletions, substitutions and
// transpositions of adjacent characters, a substring edited more than once
// allowed) between the folded name (rows) and the folded candidate (columns),
// by the Lowrance-Wagner recurrence, worked out only as far as it can be at
// most `allowed`. Entry (row, column) is at least the difference of the two,
// so only the band of the entries with |row - column| <= allowed is kept, and
// every entry is held at most at allowed + 1 ("too far"): the recurrence only
// adds, so an entry it puts together from clipped ones is the clipped
// entry. A transposition reaches back to the last row with the candidate's
// letter and the last column with the name's letter; one more than allowed
// rows or columns back it costs more than allowed, so the last allowed + 3
// rows are kept and the columns before the band are read only that far.
// Every entry of a row is at least the smallest entry of the row before
// (the last row in which a letter appeared is above it, and the way back
// from there costs one per row skipped), so once a whole row exceeds
// `allowed` the distance does too. Time is linear in the name's length, and
// a candidate is measured only when its length is within `allowed` of it.
std::size_t name_ranking::distance_to(const std::string& candidate) {
  if (starts_with_folded(candidate, folded_given)) {
    return candidate.size() == given.size() ? 0 : 1;
  }
  if (difference(candidate.size(), given.size()) > allowed) return allowed + 1;
  folded_candidate.assign(candidate);
  for (char& character : folded_candidate) character = ascii_lower(character);
  for (std::size_t column = 0; column <= std::min(allowed, candidate.size()); ++column) {
    set_entry(0, column, column);
  }
  std::array<std::size_t, 256> last_row_of{};  // 0: the letter has not appeared
  for (std::size_t row = 1; row <= given.size(); ++row) {
    if (fill_row(row, last_row_of) > allowed && !candidate.empty()) return allowed + 1;
    last_row_of[static_cast<unsigned char>(folded_given[row - 1])] = row;
  }
  return entry_at(given.size(), candidate.size());
}

// Fills the band of `row` from left to right; the smallest of its entries
// (too far when it has none but the first column's).
std::size_t name_ranking::fill_row(std::size_t row,
                                   const std::array<std::size_t, 256>& last_row_of) {
  const auto letter = static_cast<unsigned char>(folded_given[row - 1]);
  const std::size_t first = row > allowed ? row - allowed : 0;
  const std::size_t last = std::min(folded_candidate.size(), row + allowed);
  if (first == 0) set_entry(row, 0, row);
  std::size_t last_matching_column = last_column_before(first, letter);
  std::size_t row_smallest = allowed + 1;
  for (std::size_t column = std::max<std::size_t>(first, 1); column <= last; ++column) {
    const auto other = static_cast<unsigned char>(folded_candidate[column - 1]);
    const std::size_t entry =
        entry_by_recurrence(row, column, letter == other, last_row_of[other], last_matching_column);
    if (letter == other) last_matching_column = column;
    set_entry(row, column, entry);
    row_smallest = std::min(row_smallest, entry);
  }
  return row_smallest;
}

// The last column before `first` whose character is `letter`, as far back as
// a transposition from the band can use it; 0 for none.
std::size_t name_ranking::last_column_before(std::size_t first, unsigned char letter) const {
  std::size_t found = 0;
  for (std::size_t column = first > allowed + 1 ? first - allowed - 1 : 1; column < first;
       ++column) {
    if (static_cast<unsigned char>(folded_candidate[column - 1]) == letter) found = column;
  }
  return found;
}

// Entry (row, column): a substitution or match, an insertion, a deletion, or
// a transposition back to the last row with the candidate's letter
// (`swap_row`) and the last column with the name's letter (`swap_column`).
std::size_t name_ranking::entry_by_recurrence(std::size_t row, std::size_t column, bool same,
                                              std::size_t swap_row, std::size_t swap_column) const {
  std::size_t entry = std::min({entry_at(row - 1, column - 1) + (same ? 0 : 1),
                                entry_at(row, column - 1) + 1, entry_at(row - 1, column) + 1});
  if (swap_row > 0 && swap_column > 0 && row - swap_row <= allowed + 1) {
    entry = std::min(entry, entry_at(swap_row - 1, swap_column - 1) + (row - swap_row - 1) + 1 +
                                (column - swap_column - 1));
  }
  return entry;
}

// Outside the band and the table an entry is too far.
std::size_t name_ranking::entry_at(std::size_t row, std::size_t column) const {
  if (column > folded_candidate.size() || difference(row, column) > allowed) return allowed + 1;
  return band[row % kept_rows][column + allowed - row];
}

void name_ranking::set_entry(std::size_t row, std::size_t column, std::size_t entry) {
  band[row % kept_rows][column + allowed - row] = std::min(entry, allowed + 1);
}

}  // namespace detail

std::vector<std::string> suggest_options(const options_description& options,
                                         const std::string& name) {
  detail::name_ranking ranking(name);
  for (const shared_ptr<option_description>& option : options.options()) {
    const std::string& long_name = option->long_name();
    if (long_name.empty() || detail::is_wildcard(long_name)) continue;
    const value_semantic* semantic = option->semantic().get();
    const detail::value_declaration* declared =
        semantic != nullptr ? semantic->declaration() : nullptr;
    if (declared != nullptr && declared->is_deprecated) continue;
    ranking.offer(long_name);
  }
  return ranking.best();
}

}  // namespace zorvat::argvane
