// One check that notify() runs before it writes anything: what a variables
// map keeps, from store() to notify(), of the constraints its options declare.
#pragma once

#include <string>

namespace zorvat::argvane::detail {

/// One check that notify() runs before it writes anything, recorded by
/// store() from an option declared required(), needs() or excludes().
struct notify_check {
  /// What is checked: `first` given (required), `second` given whenever
  /// `first` is (needs), `first` and `second` not both given (excludes).
  enum class check_kind { required, needs, excludes };
  check_kind kind = check_kind::required;
  std::string first;   ///< a key: the option required, or the first named
  std::string second;  ///< a key: the option needed or excluded; else empty
  std::string given;   ///< the key whose origin the error carries; else empty
};

}  // namespace zorvat::argvane::detail
