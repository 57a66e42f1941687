// What one store() call does beyond parsing, for the options whose
// declarations ask for it (private to the library): the records of an alias
// go under the option's own key, a later record of a last-wins option
// replaces the value its earlier records of the call gave, and a deprecated
// option is warned about once per call. Costs nothing for other options.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "lookup/name_index.hpp"
#include "zorvat/argvane/origin.hpp"
#include "zorvat/argvane/variables_map.hpp"

namespace zorvat::argvane::detail {

class occurrence_rules {
 public:
  // `keys` (null when nothing is declared) and `options` are those of the
  // parse result; warnings go to `warnings`.
  occurrence_rules(const option_keys* keys, const option_list& options,
                   std::vector<std::string>& warnings)
      : option_keys_table(keys), declared_options(options), warning_texts(warnings) {}

  // The rules of the option at `place` (bits of option_keys::rules), for the
  // calls below.
  std::uint8_t of(std::size_t place) const { return option_keys_table->keys[place].rules; }

  // The key the records of `key` go under: the own key of the option at
  // `place` when `key` is one of its aliases, else `key` itself; null when
  // that own key is one of `final_names` (an earlier call fixed it), so that
  // the record is skipped as one of the key would be.
  const std::string* entry_key(const std::string& key, std::size_t place, std::uint8_t rules,
                               const std::vector<std::string>& final_names) const {
    if ((rules & option_keys::has_aliases) == 0) return &key;
    return alias_key(key, place, final_names);
  }
  // Whether `entry` was set by an earlier record of this call of a
  // last-wins option.
  bool set_in_this_call(const variable_value& entry) const;

  // After a record of the option at `place`, stored under `key` into
  // `entry`, the first of its key: remembers the entry of a last-wins
  // option, and warns about a deprecated one (`origin`: the record's).
  void stored(std::size_t place, const variable_value& entry, const std::string& key,
              const value_origin& origin, std::uint8_t rules) {
    if (rules != 0) follow_rules(place, entry, key, origin, rules);
  }

 private:
  const std::string* alias_key(const std::string& key, std::size_t place,
                               const std::vector<std::string>& final_names) const;
  void follow_rules(std::size_t place, const variable_value& entry, const std::string& key,
                    const value_origin& origin, std::uint8_t rules);

  const option_keys* option_keys_table;
  const option_list& declared_options;
  std::vector<std::string>& warning_texts;
  std::vector<const variable_value*> last_wins_entries;
  std::vector<std::size_t> warned_places;
};

}  // namespace zorvat::argvane::detail
