// The rules of aliases, last wins and deprecation within one store() call.
#include "store/occurrence_rules.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "declare/declaration_access.hpp"
#include "report/warnings.hpp"
#include "store/final_name_list.hpp"
#include "zorvat/argvane/detail/value_declaration.hpp"

namespace zorvat::argvane::detail {

// A wildcard (no own key) and the own key itself keep the name given.
const std::string* occurrence_rules::alias_key(const std::string& key, std::size_t place,
                                               const std::vector<std::string>& final_names) const {
  // The keys table is read without a null check: entry_key() calls this only when the option's
  // has_aliases bit is set, and that bit comes from the same table.
  const std::string* own = option_keys_table->keys[place].key;
  if (own == nullptr || *own == key) return &key;
  const std::vector<std::string>& aliases =
      declaration_access::declaration(*declared_options[place])->aliases();
  if (std::find(aliases.begin(), aliases.end(), key) == aliases.end()) return &key;
  // store_first_occurrence() has already looked up the name as given, so only the own key is
  // checked here. It keeps the returned pointer in fixed_keys, so this must never point to a local
  // string.
  return holds_name(final_names, *own) ? nullptr : own;
}

// Entries are compared by address, which std::map keeps stable across inserts. This catches a
// second spelling, such as an alias after the own key, that met_keys does not know yet.
bool occurrence_rules::set_in_this_call(const variable_value& entry) const {
  return std::find(last_wins_entries.begin(), last_wins_entries.end(), &entry) !=
         last_wins_entries.end();
}

void occurrence_rules::follow_rules(std::size_t place, const variable_value& entry,
                                    const std::string& key, const value_origin& origin,
                                    std::uint8_t rules) {
  if ((rules & option_keys::last_wins) != 0) last_wins_entries.push_back(&entry);
  // Tracked by place, not key, so an option given by its own key and then an alias warns once.
  if ((rules & option_keys::deprecated) == 0 ||
      std::find(warned_places.begin(), warned_places.end(), place) != warned_places.end()) {
    return;
  }
  const value_declaration* declared = declaration_access::declaration(*declared_options[place]);
  warning_texts.push_back(deprecation_warning(key, declared->deprecation_advice(), origin));
  warned_places.push_back(place);
}

}  // namespace zorvat::argvane::detail
