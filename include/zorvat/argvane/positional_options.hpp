/// \file
/// The positional description: which option each positional token (a token
/// that is not an option, such as a file name) belongs to, by its position.
#pragma once

#include <string>
#include <vector>

#include "zorvat/argvane/export.hpp"

namespace zorvat::argvane {

namespace detail {
/// The library's own units read the names in position order through this
/// class.
class positional_access;
}  // namespace detail

/// Maps positions 0, 1, 2, ... to option names: a list of finite entries,
/// then one optional name for every position past the list.
/// \code
///   positional_options_description p;
///   p.add("input", 1).add("extra", -1);   // first token input, rest extra
/// \endcode
class ARGVANE_API positional_options_description {
 public:
  positional_options_description();

  /// count -1: `name` serves every position past the finite list (replacing an
  /// earlier unlimited name). Otherwise the list grows (or, for a negative
  /// count, shrinks, but never below empty) by count entries of `name`.
  /// Costs the same for any count. Throws error for a null name, before
  /// anything changes.
  positional_options_description& add(const char* name, int count);

  /// 4294967295 when an unlimited name is set, else the length of the list
  /// (4294967295 at most).
  unsigned max_total_count() const;

  /// The name for `position`; "" past a finite list. Callers check the position
  /// against max_total_count() first. Logarithmic in the number of add calls.
  const std::string& name_for_position(unsigned position) const;

 private:
  friend class detail::positional_access;

  // Positions that share one name, from the previous run's end (0 for the
  // first run) up to `end`, exclusive. Ends strictly increase.
  struct run {
    std::string name;
    unsigned long long end;
  };

  unsigned long long finite_count() const;
  void grow(const char* name, unsigned long long count);
  void shrink(unsigned long long count);

  std::vector<run> runs;
  std::string unlimited_name;
};

}  // namespace zorvat::argvane
