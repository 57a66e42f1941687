// The pointer through which store() and notify() reach the checks of
// required(), needs() and excludes(): the only part of them a program without
// constraints links.
#include <atomic>

#include "notify_checks.hpp"

namespace zorvat::argvane::detail {

std::atomic<const notify_check_functions*> notify_check_hooks{nullptr};

}  // namespace zorvat::argvane::detail
