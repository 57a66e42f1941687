// What the constraint setters required(), needs() and excludes() of every
// typed value do: record the constraint in the value's declaration and install
// the checks notify() runs, which only a program that calls them links.
#include <atomic>
#include <string>
#include <vector>

#include "notify_checks.hpp"
#include "zorvat/argvane/detail/value_declaration.hpp"

namespace zorvat::argvane {

namespace {

constexpr detail::notify_check_functions notify_checks_in_use{&detail::record_notify_checks,
                                                              &detail::run_notify_checks};

// From now on store() records the checks and notify() runs them.
void enable_notify_checks() {
  detail::notify_check_hooks.store(&notify_checks_in_use, std::memory_order_release);
}

}  // namespace

void detail::declare_required(value_declaration& declared) {
  declared.required = true;
  enable_notify_checks();
}

void detail::declare_needed(value_declaration& declared, const std::string& other) {
  declared.needed_options.push_back(other);
  enable_notify_checks();
}

void detail::declare_excluded(value_declaration& declared, const std::string& other) {
  declared.excluded_options.push_back(other);
  enable_notify_checks();
}

}  // namespace zorvat::argvane
