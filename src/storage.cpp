// store() and notify(): parse records become values in the map through
// their options' value semantics; the first source to set a non-composing
// option fixes it, and defaults fill what no source set.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "final_name_list.hpp"
#include "notify_checks.hpp"
#include "storage_access.hpp"
#include "zorvat/argvane/errors.hpp"
#include "zorvat/argvane/options_description.hpp"
#include "zorvat/argvane/parsed_options.hpp"
#include "zorvat/argvane/value_semantic.hpp"
#include "zorvat/argvane/variables_map.hpp"

namespace zorvat::argvane {

namespace {

using detail::holds_name;
using detail::shorter_or_before;
using detail::storage_access;
using value_map = std::map<std::string, variable_value>;

// The option a record names, matched exactly (no prefixes). A result
// without a description declares nothing, so every name in it is unknown.
// Throws unknown_option or ambiguous_option.
const option_description& find_option(const options_description* description,
                                      const std::string& key) {
  if (description == nullptr) {
    throw unknown_option(key);
  }
  return description->find(key, false);
}

// The declared options; none for a parse result without a description.
const std::vector<shared_ptr<option_description>>& options_of(
    const options_description* description) {
  static const std::vector<shared_ptr<option_description>> none;
  return description == nullptr ? none : description->options();
}

// An option declared without a value semantic takes no value, like one
// declared with only a name and a help text.
shared_ptr<const value_semantic> semantic_of(const option_description& declared) {
  shared_ptr<const value_semantic> semantic = declared.semantic();
  if (semantic) {
    return semantic;
  }
  static const shared_ptr<const value_semantic> no_value = std::make_shared<untyped_value>(true);
  return no_value;
}

// Lets `semantic` parse one occurrence into `holder`. A validation_error
// leaves with the option's name set, as the same object. When the holder
// was empty, whatever a failed parse wrote into it is dropped: it is no
// value, and the entry stays empty.
void parse_occurrence(const value_semantic& semantic, any& holder, const basic_option<char>& record,
                      bool utf8) {
  const bool holder_was_empty = !holder.has_value();
  try {
    semantic.parse(holder, record.value_tokens, utf8);
  } catch (validation_error& failure) {
    if (holder_was_empty) holder.reset();
    failure.set_option_name(record.option_key);
    throw;
  } catch (...) {
    if (holder_was_empty) holder.reset();
    throw;
  }
}

// Copies of the distinct names `keys` point to, sorted by shorter_or_before.
std::vector<std::string> sorted_distinct_names(std::vector<const std::string*>& keys) {
  const auto key_order = [](const std::string* first, const std::string* second) {
    return shorter_or_before(*first, *second);
  };
  const auto same_key = [](const std::string* first, const std::string* second) {
    return *first == *second;
  };
  std::sort(keys.begin(), keys.end(), key_order);
  keys.erase(std::unique(keys.begin(), keys.end(), same_key), keys.end());
  std::vector<std::string> names;
  names.reserve(keys.size());
  for (const std::string* key : keys) names.push_back(*key);
  return names;
}

// Moves the sorted `added` names into the sorted `names`, none of them there
// already. `names` must have room for all of them: strings then move
// without throwing, so this merge from the back cannot fail.
void merge_names(std::vector<std::string>& names, std::vector<std::string>& added) noexcept {
  std::size_t kept = names.size();
  std::size_t remaining = added.size();
  names.resize(kept + remaining);
  for (std::size_t place = kept + remaining; remaining > 0;) {
    const bool take_kept = kept > 0 && shorter_or_before(added[remaining - 1], names[kept - 1]);
    names[--place] = std::move(take_kept ? names[--kept] : added[--remaining]);
  }
}

// A key that store() has met in the current call, with the semantic and the
// entry its records go to.
struct known_key {
  const std::string* key = nullptr;
  const value_semantic* semantic = nullptr;
  variable_value* entry = nullptr;

  bool matches(const std::string& other) const { return key != nullptr && *key == other; }
};

// The keys met so far in one call: the last one, and a table indexed by hash
// that keeps the last key of each slot, sized for `expected` keys with room
// to spare and never more than 4096 slots. A short list of records has too
// few repeats to pay for hashing: it gets no table.
class known_keys {
 public:
  known_keys(std::size_t record_count, std::size_t expected) {
    if (record_count < 32) return;
    std::size_t size = 8;
    while (size < 2 * expected && size < 4096) size *= 2;
    slots.resize(size);
  }

  // The key as it was met before in this call, or null.
  const known_key* find(const std::string& key) const {
    if (last.matches(key)) return &last;
    if (slots.empty()) return nullptr;
    const known_key& slot = slots[slot_of(key)];
    return slot.matches(key) ? &slot : nullptr;
  }

  void remember(const known_key& known) {
    last = known;
    if (!slots.empty()) slots[slot_of(*known.key)] = known;
  }

 private:
  std::size_t slot_of(const std::string& key) const {
    return std::hash<std::string>()(key) & (slots.size() - 1);
  }

  known_key last;
  std::vector<known_key> slots;
};

// One call meets no more new keys than it has records or declared options.
std::size_t most_new_keys(const basic_parsed_options<char>& parsed) {
  return std::min(parsed.records.size(), options_of(parsed.source_description).size());
}

// One store() call. Its steps, in this order:
//   store_records        parses every record into its entry; a throw keeps
//                        the entries of the records before the failing one;
//   prepare_final_names  the names the call fixes, sorted in a list of their
//                        own, and room for them in final_names;
//   apply_defaults       the defaults of the options still without an entry;
//                        a throw takes back every default it applied;
//   commit_final_names   moves the prepared names in, which cannot throw.
// So names become final only once every record is stored (repeats within
// one call all reach the semantic), and after any throw no default of the
// call is in the map and final_names gained nothing.
class store_call {
 public:
  store_call(const basic_parsed_options<char>& parsed, variables_map& map, bool utf8)
      : description(parsed.source_description),
        records(parsed.records),
        entries(map),
        final_names(storage_access::final_names(map)),
        utf8_tokens(utf8),
        met_keys(records.size(), most_new_keys(parsed)) {
    fixed_keys.reserve(most_new_keys(parsed));
    stored_options.reserve(most_new_keys(parsed));
  }

  void store_records();
  void prepare_final_names();
  void apply_defaults();
  void commit_final_names() noexcept;

 private:
  void store_first_occurrence(const basic_option<char>& record);
  // Whether the option got an entry under its own key in this call.
  bool stored_here(const option_description& declared) const;
  void apply_default(const option_description& declared);

  const options_description* description;
  const std::vector<basic_option<char>>& records;
  value_map& entries;
  std::vector<std::string>& final_names;
  bool utf8_tokens;
  // key() may return its argument, so the argument lives as long as the call.
  const std::string no_name;

  // A key met again in this call (a positional list, a repeated option, the
  // lines of a configuration file) reuses the option and the entry found the
  // first time: nothing the records step does changes what those lookups
  // would give for the same key.
  known_keys met_keys;
  // The keys of non-composing options this call stored, and the options
  // whose own key got a new entry (their defaults need no lookup).
  std::vector<const std::string*> fixed_keys;
  std::vector<const option_description*> stored_options;
  std::vector<std::string> newly_fixed;
  // The entries apply_defaults made, to be taken back if it throws.
  std::vector<value_map::iterator> defaulted_entries;
};

void store_call::store_records() {
  for (const basic_option<char>& record : records) {
    const known_key* known = met_keys.find(record.option_key);
    if (known == nullptr) {
      store_first_occurrence(record);
      continue;
    }
    parse_occurrence(*known->semantic, storage_access::value(*known->entry), record, utf8_tokens);
    met_keys.remember(*known);
  }
}

// An unnamed positional token and a final option are skipped. An explicit
// value replaces a default of an earlier call. The entry gets its semantic
// only once the parse succeeded: notify() passes over an entry without one.
void store_call::store_first_occurrence(const basic_option<char>& record) {
  const std::string& key = record.option_key;
  if (key.empty() || holds_name(final_names, key)) return;
  const option_description& declared = find_option(description, key);
  shared_ptr<const value_semantic> semantic = semantic_of(declared);
  const auto [position, inserted] = entries.try_emplace(key);
  variable_value& entry = position->second;
  if (storage_access::defaulted(entry)) entry = variable_value();
  if (!semantic->is_composing()) fixed_keys.push_back(&key);
  if (inserted && key == declared.key(no_name)) stored_options.push_back(&declared);
  parse_occurrence(*semantic, storage_access::value(entry), record, utf8_tokens);
  storage_access::semantic(entry) = std::move(semantic);
  met_keys.remember({&key, storage_access::semantic(entry).get(), &entry});
}

void store_call::prepare_final_names() {
  newly_fixed = sorted_distinct_names(fixed_keys);
  final_names.reserve(final_names.size() + newly_fixed.size());
}

// Taking the defaults back erases entries, which cannot throw.
void store_call::apply_defaults() {
  const std::vector<shared_ptr<option_description>>& declared_options = options_of(description);
  std::sort(stored_options.begin(), stored_options.end(), std::less<>());
  defaulted_entries.reserve(declared_options.size());
  try {
    for (const shared_ptr<option_description>& declared : declared_options) {
      apply_default(*declared);
    }
  } catch (...) {
    for (const value_map::iterator position : defaulted_entries) entries.erase(position);
    throw;
  }
}

bool store_call::stored_here(const option_description& declared) const {
  return std::binary_search(stored_options.begin(), stored_options.end(), &declared, std::less<>());
}

// A wildcard has no name of its own to hold a default; an option whose key
// has an entry (given in this or an earlier call, or defaulted) gets none.
void store_call::apply_default(const option_description& declared) {
  if (stored_here(declared)) return;
  const std::string& key = declared.key(no_name);
  if (key.empty()) return;
  const auto place = entries.lower_bound(key);
  if (place != entries.end() && place->first == key) return;
  shared_ptr<const value_semantic> semantic = declared.semantic();
  any default_holder;
  if (!semantic || !semantic->apply_default(default_holder)) return;
  const auto position = entries.emplace_hint(place, key, variable_value());
  defaulted_entries.push_back(position);  // within the reserved room: cannot throw
  variable_value& entry = position->second;
  storage_access::value(entry) = std::move(default_holder);
  storage_access::defaulted(entry) = true;
  storage_access::semantic(entry) = std::move(semantic);
}

// No name of `newly_fixed` was final (its records were skipped), and
// final_names has room for them.
void store_call::commit_final_names() noexcept { merge_names(final_names, newly_fixed); }

}  // namespace

void store(const basic_parsed_options<char>& parsed, variables_map& map, bool utf8) {
  store_call call(parsed, map, utf8);
  call.store_records();
  call.prepare_final_names();
  call.apply_defaults();
  call.commit_final_names();
  if (parsed.source_description != nullptr) {
    detail::record_notify_checks(*parsed.source_description, storage_access::notify_checks(map));
  }
}

void store(const basic_parsed_options<wchar_t>& parsed, variables_map& map) {
  store(parsed.utf8_copy, map, true);
}

void notify(variables_map& map) {
  detail::run_notify_checks(map, storage_access::notify_checks(map));
  for (const value_map::value_type& named_entry : map) {
    const variable_value& entry = named_entry.second;
    const shared_ptr<const value_semantic>& semantic = storage_access::semantic(entry);
    if (semantic) semantic->notify(storage_access::value(entry));
  }
}

}  // namespace zorvat::argvane
