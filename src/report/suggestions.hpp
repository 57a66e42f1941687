// The ranking behind suggest_options, over any list of names, so that other
// lists of names (commands, say) get the same suggestions. Private to the
// library.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace zorvat::argvane::detail {

// Collects, from candidates offered in declaration order, the at most three
// closest to the given name under the rules of suggest_options. A candidate
// is copied only when it ranks.
class name_ranking {
 public:
  // Leading dashes of `name` are not part of it.
  explicit name_ranking(const std::string& name);

  void offer(const std::string& candidate);
  // Best first, ties in the order offered, no name twice, at most three.
  std::vector<std::string> best() const;

 private:
  static constexpr std::size_t most_kept = 3;

  // The distance of `candidate` when it is at most `allowed`, else more.
  std::size_t distance_to(const std::string& candidate);
  std::size_t fill_row(std::size_t row, const std::array<std::size_t, 256>& last_row_of);
  std::size_t last_column_before(std::size_t first, unsigned char letter) const;
  std::size_t entry_by_recurrence(std::size_t row, std::size_t column, bool same,
                                  std::size_t swap_row, std::size_t swap_column) const;
  std::size_t entry_at(std::size_t row, std::size_t column) const;
  void set_entry(std::size_t row, std::size_t column, std::size_t entry);

  std::string given;         // the name without dashes, as given
  std::string folded_given;  // the same in lower case
  std::size_t allowed;       // 1 for up to 4 characters, else 2
  // The candidates ranked at distance 0, 1 and 2, at most three of each.
  std::array<std::vector<std::string>, 3> ranked;
  // The band of the distance table around its diagonal, for the last
  // rows, and the folded candidate; kept between candidates so that
  // offering allocates only for a candidate longer than all before it.
  static constexpr std::size_t most_allowed = 2;
  static constexpr std::size_t kept_rows = most_allowed + 3;
  std::array<std::array<std::size_t, 2 * most_allowed + 1>, kept_rows> band{};
  std::string folded_candidate;
};

}  // namespace zorvat::argvane::detail
