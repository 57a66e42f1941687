// notify(): once every source is stored, the checks the declarations ask
// for, then every entry's value handed back to its semantic, which writes
// the program's variables and runs its callbacks.
#include <map>
#include <string>

#include "constraints/notify_checks.hpp"
#include "store/storage_access.hpp"
#include "zorvat/argvane/errors.hpp"
#include "zorvat/argvane/value_semantic.hpp"
#include "zorvat/argvane/variables_map.hpp"

namespace zorvat::argvane {

using detail::storage_access;

void notify(variables_map& map) {
  detail::run_notify_checks(map, storage_access::notify_checks(map));
  for (const auto& named_entry : map) {
    const variable_value& entry = named_entry.second;
    const shared_ptr<const value_semantic>& semantic = storage_access::semantic(entry);
    if (!semantic) continue;
    try {
      semantic->notify(storage_access::value(entry));
    } catch (error& failure) {
      // A callback's error gets the origin of the value it was handed, so
      // that a diagnostic can say where the value came from; what() and the
      // option name stay as the callback made them.
      if (failure.origin().kind() == source_kind::none) failure.set_origin(entry.origin());
      throw;
    }
  }
}

}  // namespace zorvat::argvane
