// The variables map, store() and notify(): parse records become values in
// the map through their options' value semantics; the first source to set a
// non-composing option fixes it, and defaults fill what no source set.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "zorvat/argvane/errors.hpp"
#include "zorvat/argvane/options_description.hpp"
#include "zorvat/argvane/variables_map.hpp"

namespace zorvat::argvane {

namespace {

using value_map = std::map<std::string, variable_value>;

// The one empty value that get() returns for every name a map does not
// hold; a function-local static, so its creation is thread-safe.
const variable_value& shared_empty_value() {
  static const variable_value empty;
  return empty;
}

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
// leaves with the option's name set, as the same object.
void parse_occurrence(const value_semantic& semantic, any& holder, const basic_option<char>& record,
                      bool utf8) {
  try {
    semantic.parse(holder, record.value_tokens, utf8);
  } catch (validation_error& failure) {
    failure.set_option_name(record.option_key);
    throw;
  }
}

// The order of variables_map::final_names. The set is only searched, so any
// order serves; this one settles most comparisons on the lengths.
bool shorter_or_before(const std::string& first, const std::string& second) {
  if (first.size() != second.size()) return first.size() < second.size();
  return first < second;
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
void merge_names(std::vector<std::string>& names, std::vector<std::string>& added) {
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

// The keys met so far, in a table indexed by hash that keeps the last key of
// each slot, sized for `expected` keys with room to spare. A short list of
// records has too few repeats to pay for hashing: it gets no table.
class known_keys {
 public:
  known_keys(std::size_t record_count, std::size_t expected) {
    if (record_count < 32) return;
    std::size_t size = 8;
    while (size < 2 * expected && size < 4096) size *= 2;
    slots.resize(size);
  }

  const known_key* find(const std::string& key) const {
    if (slots.empty()) return nullptr;
    const known_key& slot = slots[slot_of(key)];
    return slot.matches(key) ? &slot : nullptr;
  }

  void remember(const known_key& known) {
    if (!slots.empty()) slots[slot_of(*known.key)] = known;
  }

 private:
  std::size_t slot_of(const std::string& key) const {
    return std::hash<std::string>()(key) & (slots.size() - 1);
  }

  std::vector<known_key> slots;
};

}  // namespace

void store(const basic_parsed_options<char>& parsed, variables_map& map, bool utf8) {
  value_map& entries = map;
  std::vector<std::string>& final_names = map.final_names;
  const auto is_final = [&final_names](const std::string& key) {
    return std::binary_search(final_names.begin(), final_names.end(), key, shorter_or_before);
  };
  // Keys this call fixes (they join final_names only once every record is
  // stored and every default applied, so repeats within one call reach the
  // semantic, and a throw fixes nothing), and the options whose own key got
  // an entry here (the defaults need not look those up).
  std::vector<const std::string*> fixed_keys;
  std::vector<const option_description*> stored_options;
  const std::size_t option_count = options_of(parsed.source_description).size();
  fixed_keys.reserve(std::min(parsed.records.size(), option_count));
  stored_options.reserve(std::min(parsed.records.size(), option_count));
  const std::string no_name;

  // A key met again in this call (a positional list, a repeated option, the
  // lines of a configuration file) reuses the option and the entry found the
  // first time: nothing this loop does changes what those lookups would give
  // for the same key. The last key is checked first, then a small table of
  // the keys met so far, by hash.
  known_keys recent(parsed.records.size(), std::min(parsed.records.size(), option_count));
  known_key previous;
  for (const basic_option<char>& record : parsed.records) {
    const std::string& key = record.option_key;
    const known_key* known = previous.matches(key) ? &previous : recent.find(key);
    if (known != nullptr) {
      parse_occurrence(*known->semantic, known->entry->held_value, record, utf8);
      previous = *known;
      continue;
    }
    if (key.empty() || is_final(key)) continue;
    const option_description& declared = find_option(parsed.source_description, key);
    shared_ptr<const value_semantic> semantic = semantic_of(declared);
    const auto [position, inserted] = entries.try_emplace(key);
    variable_value& entry = position->second;
    if (entry.defaulted_flag) entry = variable_value();
    parse_occurrence(*semantic, entry.held_value, record, utf8);
    if (!semantic->is_composing()) fixed_keys.push_back(&key);
    if (inserted && key == declared.key(no_name)) stored_options.push_back(&declared);
    entry.semantic_ref = std::move(semantic);
    previous = {&key, entry.semantic_ref.get(), &entry};
    recent.remember(previous);
  }

  // Everything the end needs is allocated before the first default, so that
  // the end cannot fail.
  std::vector<std::string> newly_fixed = sorted_distinct_names(fixed_keys);
  final_names.reserve(final_names.size() + newly_fixed.size());
  const std::less<const option_description*> option_order;
  std::sort(stored_options.begin(), stored_options.end(), option_order);

  // Defaults, for every declared option that has no entry yet.
  for (const shared_ptr<option_description>& declared : options_of(parsed.source_description)) {
    if (std::binary_search(stored_options.begin(), stored_options.end(), declared.get(),
                           option_order)) {
      continue;
    }
    // key() may return its argument, so the argument must outlive `key`.
    const std::string& key = declared->key(no_name);
    if (key.empty()) continue;  // a wildcard has no name of its own to hold a default
    const auto position = entries.lower_bound(key);
    if (position != entries.end() && position->first == key) continue;
    shared_ptr<const value_semantic> semantic = declared->semantic();
    any default_holder;
    if (!semantic || !semantic->apply_default(default_holder)) continue;
    variable_value& entry = entries.emplace_hint(position, key, variable_value())->second;
    entry.held_value = std::move(default_holder);
    entry.defaulted_flag = true;
    entry.semantic_ref = std::move(semantic);
  }

  // Last, so that no throw above fixes a name. No name here is final
  // already (its records were skipped).
  merge_names(final_names, newly_fixed);
}

void store(const basic_parsed_options<wchar_t>& parsed, variables_map& map) {
  store(parsed.utf8_copy, map, true);
}

void notify(variables_map& map) {
  for (const value_map::value_type& named_entry : map) {
    const variable_value& entry = named_entry.second;
    if (entry.semantic_ref && !entry.is_empty()) {
      entry.semantic_ref->notify(entry.held_value);
    }
  }
}

abstract_variables_map::~abstract_variables_map() = default;

const variable_value& abstract_variables_map::operator[](const std::string& name) const {
  const variable_value& own = get(name);
  if (next_map == nullptr) {
    return own;
  }
  if (own.is_empty()) {
    return (*next_map)[name];
  }
  if (own.is_defaulted()) {
    const variable_value& further = (*next_map)[name];
    if (!further.is_empty() && !further.is_defaulted()) {
      return further;
    }
  }
  return own;
}

void abstract_variables_map::next(abstract_variables_map* next_in_chain) {
  next_map = next_in_chain;
}

variables_map::~variables_map() = default;

const variable_value& variables_map::get(const std::string& name) const {
  const auto position = find(name);
  return position == end() ? shared_empty_value() : position->second;
}

}  // namespace zorvat::argvane
