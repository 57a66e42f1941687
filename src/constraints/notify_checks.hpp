// The checks of required(), needs(), excludes() and require_one_of()
// (private to the library): store() records them from the options it
// stores, notify() runs them before it writes any variable.
#pragma once

#include <vector>

#include "zorvat/argvane/options_description.hpp"
#include "zorvat/argvane/variables_map.hpp"

namespace zorvat::argvane::detail {

// Adds the checks that the options of `options` declare, then those of the
// require_one_of() groups of it and of its groups, that `checks` does not
// hold yet, in declaration order; an excludes() check names its two options
// in the order they were declared in.
void record_notify_checks(const options_description& options, std::vector<notify_check>& checks);

// Throws required_option, missing_dependency, option_conflict or
// missing_one_of for the first check, in the order recorded, that `map`
// fails. An option counts as given when the map (along its chain) holds a
// value for it that is not a default.
void run_notify_checks(const variables_map& map, const std::vector<notify_check>& checks);

}  // namespace zorvat::argvane::detail
