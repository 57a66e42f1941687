// store(): parse records become values in the map through their options'
// value semantics; the first source to set a non-composing option fixes it
// (within one source the last occurrence of a last-wins option wins),
// records of an alias go under the option's own key, deprecated options are
// warned about, and defaults fill what no source set.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "constraints/notify_checks.hpp"
#include "declare/declaration_access.hpp"
#include "lookup/name_index.hpp"
#include "records/token_list_access.hpp"
#include "store/call_lists.hpp"
#include "store/final_name_list.hpp"
#include "store/occurrence_rules.hpp"
#include "store/record_tokens.hpp"
#include "store/storage_access.hpp"
#include "zorvat/argvane/errors.hpp"
#include "zorvat/argvane/options_description.hpp"
#include "zorvat/argvane/parsed_options.hpp"
#include "zorvat/argvane/typed_value.hpp"
#include "zorvat/argvane/value_semantic.hpp"
#include "zorvat/argvane/variables_map.hpp"

namespace zorvat::argvane {

namespace {

using detail::holds_name;
using detail::inline_options;
using detail::keep_tokens;
using detail::keeps_tokens;
using detail::known_key;
using detail::known_keys;
using detail::shorter_or_before;
using detail::small_list;
using detail::small_table;
using detail::storage_access;
using value_map = std::map<std::string, variable_value>;

constexpr std::size_t no_place = detail::first_two::none_found;
constexpr std::size_t no_rank = detail::option_keys::no_rank;

// The name index of the options of a parse result; null for a result
// without a description, and for one that declares nothing.
detail::name_index* index_of(const options_description* description) {
  return description == nullptr ? nullptr : detail::declaration_access::index(*description);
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
  if (semantic) return semantic;
  static const shared_ptr<const value_semantic> no_value = std::make_shared<untyped_value>(true);
  return no_value;
}

// Gives an error leaving store() the origin of what was being stored, and
// the option's key when it names none; what() stays as it is.
void describe_failure(error& failure, const value_origin& origin, const std::string& key) {
  if (failure.origin().kind() == source_kind::none) failure.set_origin(origin);
  if (failure.option_name().empty() && !key.empty()) failure.set_option_name(key);
}

// Copies of the distinct names that [first, last) point to, sorted by
// shorter_or_before.
std::vector<std::string> sorted_distinct_names(const std::string** first,
                                               const std::string** last) {
  const auto key_order = [](const std::string* one, const std::string* other) {
    return shorter_or_before(*one, *other);
  };
  const auto same_key = [](const std::string* one, const std::string* other) {
    return *one == *other;
  };
  std::sort(first, last, key_order);
  last = std::unique(first, last, same_key);
  std::vector<std::string> names;
  names.reserve(static_cast<std::size_t>(last - first));
  for (; first != last; ++first) names.push_back(**first);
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

// The keys of the declared options; null when none are declared.
const detail::option_keys* keys_of(detail::name_index* index,
                                   const options_description* description,
                                   const std::vector<shared_ptr<option_description>>& options) {
  if (index == nullptr || options.empty()) return nullptr;
  return &index->keys(*description);
}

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
  // `movable` is the records of `parsed` again when the caller gives them
  // up: their tokens are then handed to the semantics, which may take them.
  store_call(const basic_parsed_options<char>& parsed, variables_map& map, bool utf8,
             std::vector<basic_option<char>>* movable = nullptr)
      : description(parsed.source_description),
        name_index(index_of(description)),
        declared_options(options_of(description)),
        records(parsed.records),
        tokens(records, movable, utf8),
        entries(map),
        final_names(storage_access::final_names(map)),
        met_keys(records.size(), most_new_keys(parsed)),
        stored_here(declared_options.size()),
        option_keys(keys_of(name_index, description, declared_options)),
        // A map that starts empty holds only what this call makes: its
        // entries then go in at places known from the key ranks, without
        // comparisons.
        ranked_inserts(option_keys != nullptr && entries.empty()),
        ranked_entries(declared_options.size()),
        rules(option_keys, declared_options, storage_access::warnings(map)) {
    fixed_keys.reserve(most_new_keys(parsed));
  }

  void store_records();
  void prepare_final_names();
  void apply_defaults();
  void commit_final_names() noexcept;

 private:
  // Stores record `index`, the first of its key in this call, and the
  // records after it that were joined to it; returns the index of the
  // record after those.
  std::size_t store_first_occurrence(std::size_t index);
  // Parses record `index` into the known entry.
  void store_known(const known_key& known, std::size_t index);
  // The place in declared_options of the option `key` names, matched
  // exactly (no prefixes); throws unknown_option or ambiguous_option.
  std::size_t find_place(const std::string& key) const;
  // The entry for `key`, made when there is none, and whether it was made;
  // `place` is the option's when `key` is its own key, else no_place.
  std::pair<value_map::iterator, bool> entry_for(const std::string& key, std::size_t place);
  // The key of the option at `place`, or null for one without a name of
  // its own (a wildcard, or an option with no name).
  const std::string* key_of(std::size_t place) const;
  // The rank of the option at `place` when entries go in by rank, else
  // no_rank.
  std::size_t rank_of(std::size_t place) const;
  // A hint for an entry of rank `rank`: the entry of the lowest rank above
  // it made in this call when one is among the next few ranks, else end().
  // The search is bounded so that a call stays linear when the options come
  // in key order (every rank above still empty); a hint that is not the
  // entry's neighbour costs emplace_hint one search of the map.
  value_map::iterator entry_after(std::size_t rank);
  void apply_default(std::size_t place);

  // An entry made in this call under the key of the option of one rank.
  struct ranked_entry {
    value_map::iterator position;
    bool made = false;
  };

  const options_description* description;
  detail::name_index* name_index;
  const std::vector<shared_ptr<option_description>>& declared_options;
  const std::vector<basic_option<char>>& records;
  detail::record_tokens tokens;
  value_map& entries;
  std::vector<std::string>& final_names;
  // key() may return its argument, so the argument lives as long as the call.
  const std::string no_name;

  // A key met again in this call (a positional list, a repeated option, the
  // lines of a configuration file) reuses the option and the entry found the
  // first time: nothing the records step does changes what those lookups
  // would give for the same key.
  known_keys met_keys;
  // The keys of non-composing options this call stored, and, by place, the
  // options whose own key got a new entry (their defaults need no lookup).
  small_list<const std::string*, inline_options> fixed_keys;
  small_table<bool, inline_options> stored_here;
  std::vector<std::string> newly_fixed;
  // The entries apply_defaults made, to be taken back if it throws.
  small_list<value_map::iterator, inline_options> defaulted_entries;
  // The keys and key ranks of the declared options (null when none are
  // declared). When the map started empty (`ranked_inserts`), the entries made by
  // rank, and whether every entry of the map is one of them (an entry under
  // another key, such as a wildcard's, sends the defaults back to searching
  // the map).
  const detail::option_keys* option_keys;
  bool ranked_inserts;
  small_table<ranked_entry, inline_options> ranked_entries;
  bool only_ranked_entries = true;
  // Aliases, last wins and deprecation, from option_keys' rules.
  detail::occurrence_rules rules;
};

void store_call::store_records() {
  for (std::size_t index = 0; index < records.size();) {
    const basic_option<char>& record = records[index];
    try {
      const known_key* known = met_keys.find(record.option_key);
      if (known == nullptr) {
        index = store_first_occurrence(index);
        continue;
      }
      store_known(*known, index);
      met_keys.met_again(*known);
      ++index;
    } catch (error& failure) {
      describe_failure(failure, record.origin, record.option_key);
      throw;
    }
  }
}

void store_call::store_known(const known_key& known, std::size_t index) {
  if (known.last_wins) {
    tokens.parse_again(*known.entry, *known.semantic, known.keeps_tokens, index);
    return;
  }
  tokens.parse(*known.semantic, storage_access::value(*known.entry), index);
  if (known.keeps_tokens) keep_tokens(*known.entry, records[index]);
}

std::size_t store_call::find_place(const std::string& key) const {
  const std::size_t place =
      name_index == nullptr ? no_place : name_index->find_place(*description, key, false);
  if (place == no_place) throw unknown_option(key);
  return place;
}

// Every option found by place comes with the keys of its collection.
const std::string* store_call::key_of(std::size_t place) const {
  return option_keys->keys[place].key;
}

std::size_t store_call::rank_of(std::size_t place) const {
  return !ranked_inserts || place == no_place ? no_rank : option_keys->ranks[place];
}

value_map::iterator store_call::entry_after(std::size_t rank) {
  constexpr std::size_t ranks_searched = 16;
  const std::size_t last = std::min(declared_options.size(), rank + 1 + ranks_searched);
  for (std::size_t next = rank + 1; next < last; ++next) {
    if (ranked_entries[next].made) return ranked_entries[next].position;
  }
  return entries.end();
}

// An entry that exists under the key already is found by emplace_hint as by
// try_emplace, whatever the hint: the ranks only save comparisons.
std::pair<value_map::iterator, bool> store_call::entry_for(const std::string& key,
                                                           std::size_t place) {
  const std::size_t rank = rank_of(place);
  if (rank == no_rank) {
    const auto made = entries.try_emplace(key);
    if (made.second) only_ranked_entries = false;
    return made;
  }
  ranked_entry& ranked = ranked_entries[rank];
  if (ranked.made) return {ranked.position, false};
  const std::size_t size_before = entries.size();
  ranked.position = entries.emplace_hint(entry_after(rank), std::piecewise_construct,
                                         std::forward_as_tuple(key), std::forward_as_tuple());
  ranked.made = true;
  return {ranked.position, entries.size() != size_before};
}

// An unnamed positional token and a final option are skipped. An explicit
// value replaces a default of an earlier call. The entry gets its semantic
// only once the parse succeeded: notify() passes over an entry without one.
// A semantic that joins occurrences gets the given-up tokens of a run of
// records of its key at once; a throw gives the records theirs back.
std::size_t store_call::store_first_occurrence(std::size_t index) {
  const basic_option<char>& record = records[index];
  const std::string& record_key = record.option_key;
  if (record_key.empty() || holds_name(final_names, record_key)) return index + 1;
  const std::size_t place = find_place(record_key);
  const std::uint8_t option_rules = rules.of(place);
  const std::string* entry_key = rules.entry_key(record_key, place, option_rules, final_names);
  if (entry_key == nullptr) return index + 1;
  const std::string& key = *entry_key;
  const option_description& declared = *declared_options[place];
  shared_ptr<const value_semantic> semantic = semantic_of(declared);
  const std::string* declared_key = key_of(place);
  const bool own_key = declared_key != nullptr && *declared_key == key;
  const auto [position, inserted] = entry_for(key, own_key ? place : no_place);
  variable_value& entry = position->second;
  const bool last_wins = (option_rules & detail::option_keys::last_wins) != 0;
  if (last_wins && !inserted && rules.set_in_this_call(entry)) {
    const bool keeps = keeps_tokens(storage_access::value(entry));
    tokens.parse_again(entry, *semantic, keeps, index);
    met_keys.remember({&record_key, storage_access::semantic(entry).get(), &entry, keeps, true});
    return index + 1;
  }
  if (storage_access::defaulted(entry)) entry = variable_value();
  if (!semantic->is_composing()) fixed_keys.push_back(&key);
  if (inserted && own_key) stored_here[place] = true;
  any& holder = storage_access::value(entry);
  const std::size_t end = tokens.joins(*semantic) ? tokens.join_run(index) : index + 1;
  try {
    tokens.parse(*semantic, holder, index);
  } catch (...) {
    tokens.split_run(index, end);
    throw;
  }
  storage_access::semantic(entry) = std::move(semantic);
  // The first record to set the entry is where its value comes from; a
  // composing value merged into keeps the origin it had.
  value_origin& origin = storage_access::origin(entry);
  if (origin.kind() == source_kind::none) origin = record.origin;
  const bool keeps = keeps_tokens(holder);
  if (keeps) keep_tokens(entry, record);
  rules.stored(place, entry, key, record.origin, option_rules);
  met_keys.remember({&record_key, storage_access::semantic(entry).get(), &entry, keeps, last_wins});
  return end;
}

void store_call::prepare_final_names() {
  newly_fixed = sorted_distinct_names(fixed_keys.begin(), fixed_keys.end());
  if (!final_names.empty()) final_names.reserve(final_names.size() + newly_fixed.size());
}

// Taking the defaults back erases entries, which cannot throw.
void store_call::apply_defaults() {
  defaulted_entries.reserve(declared_options.size());
  const option_description* current = nullptr;
  try {
    for (std::size_t place = 0; place < declared_options.size(); ++place) {
      current = declared_options[place].get();
      apply_default(place);
    }
  } catch (error& failure) {
    for (const value_map::iterator position : defaulted_entries) entries.erase(position);
    describe_failure(failure, value_origin::default_value(),
                     current != nullptr ? current->key(no_name) : no_name);
    throw;
  } catch (...) {
    for (const value_map::iterator position : defaulted_entries) entries.erase(position);
    throw;
  }
}

// A wildcard has no name of its own to hold a default; an option whose key
// has an entry (given in this or an earlier call, or defaulted) gets none.
// While every entry has a rank, the ranks say whether the key has one and
// where it goes; otherwise the map is searched.
void store_call::apply_default(std::size_t place) {
  if (stored_here[place]) return;
  const option_description& declared = *declared_options[place];
  const std::string* declared_key = key_of(place);
  if (declared_key == nullptr) return;
  const std::string& key = *declared_key;
  const std::size_t rank = only_ranked_entries ? rank_of(place) : no_rank;
  value_map::iterator hint;
  if (rank != no_rank) {
    if (ranked_entries[rank].made) return;
    hint = entry_after(rank);
  } else {
    hint = entries.lower_bound(key);
    if (hint != entries.end() && hint->first == key) return;
  }
  // The semantic is shared with the entry only once it gave a default.
  const value_semantic* semantic = detail::declaration_access::semantic(declared);
  any default_holder;
  if (semantic == nullptr || !semantic->apply_default(default_holder)) return;
  const auto position = entries.emplace_hint(hint, std::piecewise_construct,
                                             std::forward_as_tuple(key), std::forward_as_tuple());
  defaulted_entries.push_back(position);  // within the reserved room: cannot throw
  if (rank != no_rank) {
    ranked_entries[rank] = {position, true};
  } else {
    only_ranked_entries = false;
  }
  variable_value& entry = position->second;
  storage_access::value(entry) = std::move(default_holder);
  storage_access::defaulted(entry) = true;
  storage_access::semantic(entry) = declared.semantic();
  storage_access::origin(entry) = value_origin::default_value();
}

// No name of `newly_fixed` was final (its records were skipped), and
// final_names has room for them; a map without final names takes the
// prepared list as it is.
void store_call::commit_final_names() noexcept {
  if (final_names.empty()) {
    final_names.swap(newly_fixed);
    return;
  }
  merge_names(final_names, newly_fixed);
}

// Keeps, for notify(), the checks that the declarations of `parsed` ask for.
void record_checks(const basic_parsed_options<char>& parsed, variables_map& map) {
  if (parsed.source_description != nullptr) {
    detail::record_notify_checks(*parsed.source_description, storage_access::notify_checks(map));
  }
}

}  // namespace

void store(const basic_parsed_options<char>& parsed, variables_map& map, bool utf8) {
  store_call call(parsed, map, utf8);
  call.store_records();
  call.prepare_final_names();
  call.apply_defaults();
  call.commit_final_names();
  record_checks(parsed, map);
}

// The records are released once the names the call fixes are copied out of
// them: the defaults step reads only the declarations.
void store(basic_parsed_options<char>&& parsed, variables_map& map, bool utf8) {
  store_call call(parsed, map, utf8, &parsed.records);
  call.store_records();
  call.prepare_final_names();
  std::vector<basic_option<char>>().swap(parsed.records);
  call.apply_defaults();
  call.commit_final_names();
  record_checks(parsed, map);
}

void store(const basic_parsed_options<wchar_t>& parsed, variables_map& map) {
  store(parsed.utf8_copy, map, true);
}

void store(basic_parsed_options<wchar_t>&& parsed, variables_map& map) {
  store(std::move(parsed.utf8_copy), map, true);
  std::vector<basic_option<wchar_t>>().swap(parsed.records);
}

}  // namespace zorvat::argvane
