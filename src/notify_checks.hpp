// The checks of required(), needs() and excludes() (private to the library):
// store() records them from the options it stores, notify() runs them before
// it writes any variable. Defined in src/notify_checks.cpp; store() and
// notify() reach them only through notify_check_hooks, which the constraint
// setters install, so that a program without constraints does not link them.
#pragma once

#include <atomic>
#include <vector>

#include "zorvat/argvane/options_description.hpp"
#include "zorvat/argvane/variables_map.hpp"

namespace zorvat::argvane::detail {

// Adds the checks that the options of `options` declare and `checks` does
// not hold yet, in declaration order; an excludes() check names its two
// options in the order they were declared in.
void record_notify_checks(const options_description& options, std::vector<notify_check>& checks);

// Throws required_option, missing_dependency or option_conflict for the
// first check, in the order recorded, that `map` fails. An option counts as
// given when the map (along its chain) holds a value for it that is not a
// default.
void run_notify_checks(const variables_map& map, const std::vector<notify_check>& checks);

// The two functions above, for store() and notify() to call.
struct notify_check_functions {
  void (*record)(const options_description& options, std::vector<notify_check>& checks);
  void (*run)(const variables_map& map, const std::vector<notify_check>& checks);
};

// Null until a constraint setter has run (src/typed_value_constraints.cpp):
// until then no option declares a check and there is nothing to record or
// run. Atomic, as options may be declared on several threads at once.
// Defined in src/notify_check_hooks.cpp.
extern std::atomic<const notify_check_functions*> notify_check_hooks;

}  // namespace zorvat::argvane::detail
