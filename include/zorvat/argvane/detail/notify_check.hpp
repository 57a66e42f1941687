// One check that notify() runs before it writes anything: what a variables
// map keeps, from store() to notify(), of the constraints its options declare.
#pragma once

#include <string>
#include <vector>

namespace zorvat::argvane::detail {

/// One check that notify() runs before it writes anything, recorded by
/// store() from an option declared required(), needs() or excludes(), or
/// from a collection's require_one_of().
struct notify_check {
  /// What is checked: `first` given (required), `second` given whenever
  /// `first` is (needs), `first` and `second` not both given (excludes),
  /// exactly one of `names` given (one_of).
  enum class check_kind { required, needs, excludes, one_of };
  check_kind kind = check_kind::required;
  std::string first;   ///< a key: the option required, or the first named
  std::string second;  ///< a key: the option needed or excluded; else empty
  std::string given;   ///< the key whose origin the error carries; else empty
  /// one_of: the keys in the order given, and the same in declaration order
  /// (keys of no declared option last); else empty.
  std::vector<std::string> names;
  std::vector<std::string> declared_names;
};

}  // namespace zorvat::argvane::detail
