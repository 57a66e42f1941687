// The variables map, store() and notify(): parse records become values in
// the map through their options' value semantics; the first source to set a
// non-composing option fixes it, and defaults fill what no source set.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <set>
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

}  // namespace

namespace detail {

// One store() call. Its steps, in this order:
//   store_records        parses every record into its entry; a throw keeps
//                        the entries of the records before the failing one;
//   prepare_final_names  the names the call fixes, in a set of its own;
//   prepare_defaults     the defaults of the options still without an entry,
//                        in a map of its own;
//   commit               moves both into the map, with operations that
//                        cannot throw.
// So names become final only once every record is stored (repeats within
// one call all reach the semantic), and after any throw no default of the
// call is in the map and final_names gained nothing.
class store_call {
 public:
  store_call(const basic_parsed_options<char>& parsed, variables_map& map, bool utf8)
      : description(parsed.source_description),
        records(parsed.records),
        entries(map),
        final_names(map.final_names),
        utf8_tokens(utf8),
        met_keys(records.size(), most_new_keys(parsed)) {
    fixed_keys.reserve(most_new_keys(parsed));
    stored_options.reserve(most_new_keys(parsed));
  }

  void store_records();
  void prepare_final_names();
  void prepare_defaults();
  void commit() noexcept;

 private:
  void store_first_occurrence(const basic_option<char>& record);
  // Whether the option got an entry under its own key in this call, or its
  // key has one in the map.
  bool has_entry(const option_description& declared, const std::string& key) const;
  void prepare_default(const option_description& declared);

  const options_description* description;
  const std::vector<basic_option<char>>& records;
  value_map& entries;
  std::set<std::string>& final_names;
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
  std::set<std::string> newly_fixed;
  value_map defaults;
};

void store_call::store_records() {
  for (const basic_option<char>& record : records) {
    const known_key* known = met_keys.find(record.option_key);
    if (known == nullptr) {
      store_first_occurrence(record);
      continue;
    }
    parse_occurrence(*known->semantic, known->entry->held_value, record, utf8_tokens);
    met_keys.remember(*known);
  }
}

// An unnamed positional token and a final option are skipped. An explicit
// value replaces a default of an earlier call. The entry gets its semantic
// only once the parse succeeded: notify() passes over an entry without one.
void store_call::store_first_occurrence(const basic_option<char>& record) {
  const std::string& key = record.option_key;
  if (key.empty() || final_names.count(key) != 0) return;
  const option_description& declared = find_option(description, key);
  shared_ptr<const value_semantic> semantic = semantic_of(declared);
  const auto [position, inserted] = entries.try_emplace(key);
  variable_value& entry = position->second;
  if (entry.defaulted_flag) entry = variable_value();
  if (!semantic->is_composing()) fixed_keys.push_back(&key);
  if (inserted && key == declared.key(no_name)) stored_options.push_back(&declared);
  parse_occurrence(*semantic, entry.held_value, record, utf8_tokens);
  entry.semantic_ref = std::move(semantic);
  met_keys.remember({&key, entry.semantic_ref.get(), &entry});
}

void store_call::prepare_final_names() {
  for (const std::string* key : fixed_keys) newly_fixed.insert(*key);
}

void store_call::prepare_defaults() {
  std::sort(stored_options.begin(), stored_options.end(), std::less<const option_description*>());
  for (const shared_ptr<option_description>& declared : options_of(description)) {
    prepare_default(*declared);
  }
}

bool store_call::has_entry(const option_description& declared, const std::string& key) const {
  return std::binary_search(stored_options.begin(), stored_options.end(), &declared,
                            std::less<const option_description*>()) ||
         entries.count(key) != 0;
}

// A wildcard has no name of its own to hold a default; an option with an
// entry, or whose key an earlier option already defaulted, gets none.
void store_call::prepare_default(const option_description& declared) {
  const std::string& key = declared.key(no_name);
  if (key.empty() || has_entry(declared, key)) return;
  const auto place = defaults.lower_bound(key);
  if (place != defaults.end() && place->first == key) return;
  shared_ptr<const value_semantic> semantic = declared.semantic();
  any default_holder;
  if (!semantic || !semantic->apply_default(default_holder)) return;
  variable_value& entry = defaults.emplace_hint(place, key, variable_value())->second;
  entry.held_value = std::move(default_holder);
  entry.defaulted_flag = true;
  entry.semantic_ref = std::move(semantic);
}

// No key of `defaults` is in the map, and no name of `newly_fixed` was final
// (its records were skipped): both merges move every node, and with
// std::less on strings neither can throw.
void store_call::commit() noexcept {
  entries.merge(defaults);
  final_names.merge(newly_fixed);
}

}  // namespace detail

void store(const basic_parsed_options<char>& parsed, variables_map& map, bool utf8) {
  detail::store_call call(parsed, map, utf8);
  call.store_records();
  call.prepare_final_names();
  call.prepare_defaults();
  call.commit();
}

void store(const basic_parsed_options<wchar_t>& parsed, variables_map& map) {
  store(parsed.utf8_copy, map, true);
}

void notify(variables_map& map) {
  for (const value_map::value_type& named_entry : map) {
    const variable_value& entry = named_entry.second;
    if (entry.semantic_ref) entry.semantic_ref->notify(entry.held_value);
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

void variables_map::clear() noexcept {
  value_map::clear();
  final_names.clear();
}

variables_map::iterator variables_map::erase(iterator position) {
  return erase(const_iterator(position));
}

variables_map::iterator variables_map::erase(const_iterator position) {
  final_names.erase(position->first);
  return value_map::erase(position);
}

// The map and final_names share their order, so the fixed names of the keys
// in [first, last) are one range of final_names.
variables_map::iterator variables_map::erase(const_iterator first, const_iterator last) {
  const auto names_from =
      first == cend() ? final_names.end() : final_names.lower_bound(first->first);
  const auto names_to = last == cend() ? final_names.end() : final_names.lower_bound(last->first);
  final_names.erase(names_from, names_to);
  return value_map::erase(first, last);
}

variables_map::size_type variables_map::erase(const key_type& key) {
  final_names.erase(key);
  return value_map::erase(key);
}

variables_map::node_type variables_map::extract(const_iterator position) {
  final_names.erase(position->first);
  return value_map::extract(position);
}

variables_map::node_type variables_map::extract(const key_type& key) {
  final_names.erase(key);
  return value_map::extract(key);
}

}  // namespace zorvat::argvane
