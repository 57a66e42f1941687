// store() and notify(): parse records become values in the map through
// their options' value semantics; the first source to set a non-composing
// option fixes it, and defaults fill what no source set.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <typeinfo>
#include <utility>
#include <vector>

#include "constraints/notify_checks.hpp"
#include "declare/declaration_access.hpp"
#include "declare/name_index.hpp"
#include "store/final_name_list.hpp"
#include "store/storage_access.hpp"
#include "zorvat/argvane/detail/value_declaration.hpp"
#include "zorvat/argvane/errors.hpp"
#include "zorvat/argvane/options_description.hpp"
#include "zorvat/argvane/parsed_options.hpp"
#include "zorvat/argvane/typed_value.hpp"
#include "zorvat/argvane/value_semantic.hpp"
#include "zorvat/argvane/variables_map.hpp"

namespace zorvat::argvane {

namespace {

using detail::holds_name;
using detail::shorter_or_before;
using detail::storage_access;
using value_map = std::map<std::string, variable_value>;

constexpr std::size_t no_place = detail::first_two::none_found;
constexpr std::size_t no_rank = detail::option_keys::no_rank;

// The name index of the options of a parse result; null for a result
// without a description, and for one that declares nothing.
detail::name_index* index_of(const options_description* description) {
  return description == nullptr ? nullptr : detail::declaration_access::index(*description);
}

// A short list of trivially copyable items that lives inside its owner up
// to `inline_count` items and moves to the heap beyond: the per-call lists
// of store() hold one item per key or option, which for a typical program
// fits inline.
template <class item, std::size_t inline_count>
class small_list {
 public:
  small_list() = default;
  small_list(const small_list&) = delete;
  small_list& operator=(const small_list&) = delete;

  void push_back(item added) {
    if (spilled.empty() && count < inline_count) {
      inline_items[count++] = added;
      return;
    }
    if (spilled.empty()) spilled.assign(inline_items.begin(), inline_items.begin() + count);
    spilled.push_back(added);
    ++count;
  }
  // Room for `expected` items in all; within it push_back cannot throw.
  void reserve(std::size_t expected) {
    if (expected > inline_count) spilled.reserve(expected);
  }
  item* begin() { return spilled.empty() ? inline_items.data() : spilled.data(); }
  item* end() { return begin() + count; }

 private:
  std::array<item, inline_count> inline_items{};
  std::vector<item> spilled;
  std::size_t count = 0;
};

// A table of `size` value-initialised items, inline up to `inline_count`.
template <class item, std::size_t inline_count>
class small_table {
 public:
  explicit small_table(std::size_t size) : items(inline_items.data()) {
    if (size > inline_count) {
      spilled = std::make_unique<item[]>(size);
      items = spilled.get();
    }
  }
  small_table(const small_table&) = delete;
  small_table& operator=(const small_table&) = delete;

  item& operator[](std::size_t index) { return items[index]; }
  const item& operator[](std::size_t index) const { return items[index]; }

 private:
  std::array<item, inline_count> inline_items{};
  std::unique_ptr<item[]> spilled;
  item* items;
};

// The per-option tables of one call hold this many options inline.
constexpr std::size_t inline_options = 48;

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

// The tokens of `record` as the vector a value semantic reads: the list's
// own vector when it keeps one, else copied into `scratch`, which keeps its
// room from record to record.
const std::vector<std::string>& tokens_to_parse(const basic_option<char>& record,
                                                std::vector<std::string>& scratch) {
  const std::vector<std::string>* owned = detail::token_list_access::vector_of(record.value_tokens);
  if (owned != nullptr) return *owned;
  scratch.resize(record.value_tokens.size());
  if (!scratch.empty()) scratch.front() = record.value_tokens.front();
  return scratch;
}

// Lets `semantic` parse one occurrence into `holder`. A validation_error
// leaves with the option's name set, as the same object. When the holder
// was empty, whatever a failed parse wrote into it is dropped: it is no
// value, and the entry stays empty.
void parse_occurrence(const value_semantic& semantic, any& holder, const basic_option<char>& record,
                      bool utf8, std::vector<std::string>& scratch) {
  const bool holder_was_empty = !holder.has_value();
  try {
    semantic.parse(holder, tokens_to_parse(record, scratch), utf8);
  } catch (validation_error& failure) {
    if (holder_was_empty) holder.reset();
    failure.set_option_name(record.option_key);
    throw;
  } catch (...) {
    if (holder_was_empty) holder.reset();
    throw;
  }
}

// Gives an error leaving store() the origin of what was being stored, and
// the option's key when it names none; what() stays as it is.
void describe_failure(error& failure, const value_origin& origin, const std::string& key) {
  if (failure.origin().kind() == source_kind::none) failure.set_origin(origin);
  if (failure.option_name().empty() && !key.empty()) failure.set_option_name(key);
}

// Whether `type` is `wanted`. Equal types have equal names, so names that
// differ in their first character settle it without comparing the whole
// names.
bool is_type(const std::type_info& type, const std::type_info& wanted) {
  return type.name()[0] == wanted.name()[0] && type == wanted;
}

// A std::string value, or a list of them, is its own text: the tokens it was
// made from need not be kept beside it.
bool keeps_tokens(const any& value) {
  const std::type_info& type = value.type();
  return !is_type(type, typeid(std::string)) && !is_type(type, typeid(std::vector<std::string>));
}

// Adds the tokens of `record` to those the entry's value was made from.
void keep_tokens(variable_value& entry, const basic_option<char>& record) {
  std::vector<std::string>& tokens = storage_access::tokens(entry);
  tokens.insert(tokens.end(), record.value_tokens.begin(), record.value_tokens.end());
}

// The semantics whose tokens store() may move into the value when the parse
// result is given up: exactly the library's own string semantics (not a
// class derived from them, which may read the tokens its own way).
enum class token_taking { none, one_string, string_list };

token_taking token_taking_of(const value_semantic& semantic, bool utf8) {
  if (utf8) return token_taking::none;  // the tokens are converted first
  // A value with choices or an implicit value is checked or made by its
  // parse(): its tokens go through it. A number is no string, and a switch
  // has no token to take: both are told without comparing type names.
  const detail::value_declaration* declared = semantic.declaration();
  if (declared != nullptr &&
      (!declared->choice_texts.empty() || declared->has_implicit_value || declared->is_number)) {
    return token_taking::none;
  }
  if (semantic.max_tokens() == 0) return token_taking::none;
  const std::type_info& type = typeid(semantic);
  if (type == typeid(typed_value<std::string, char>)) return token_taking::one_string;
  if (type == typeid(typed_value<std::vector<std::string>, char>)) {
    return token_taking::string_list;
  }
  return token_taking::none;
}

// What the string validators make of a token, made in the token itself: one
// matching pair of enclosing apostrophes or double quotes removed.
void strip_quotes(std::string& token) {
  if (token.empty()) return;
  const char first = token.front();
  if ((first != '\'' && first != '"') || token.back() != first) return;
  if (token.size() == 1) {
    token.clear();
    return;
  }
  token.pop_back();
  token.erase(0, 1);
}

// Moves the tokens of `record` into `holder` as the string semantics would
// copy them, and returns true; returns false, changing nothing, for the
// cases in which the semantic throws (its parse then reports them). `room`
// is the number of tokens that are still to come for a new or extended list.
bool take_tokens(token_taking taking, any& holder, basic_option<char>& record, std::size_t room) {
  token_list& tokens = record.value_tokens;
  if (taking == token_taking::one_string) {
    if (holder.has_value() || tokens.size() != 1) return false;
    holder = std::move(tokens.front());
    strip_quotes(*std::any_cast<std::string>(&holder));
    return true;
  }
  std::vector<std::string>* held = nullptr;
  if (holder.has_value()) {
    held = std::any_cast<std::vector<std::string>>(&holder);
    if (held == nullptr) return false;
  }
  // A token is changed only once it is in the list (a failed push_back
  // leaves it as it was); a run of records to come gets its room at once,
  // single additions grow the list as push_back does.
  std::vector<std::string> list;
  std::vector<std::string>& target = held == nullptr ? list : *held;
  if (room > tokens.size()) target.reserve(target.size() + room);
  for (std::string& token : tokens) {
    target.push_back(std::move(token));
    strip_quotes(target.back());
  }
  if (held == nullptr) holder = std::move(list);
  return true;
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

// A key that store() has met in the current call, with the semantic and the
// entry its records go to.
struct known_key {
  const std::string* key = nullptr;
  const value_semantic* semantic = nullptr;
  variable_value* entry = nullptr;
  // Whether the entry keeps the tokens its value is made from.
  bool keeps_tokens = false;
  // How the tokens of a given-up parse result reach the value.
  token_taking taking = token_taking::none;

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

  // Makes a key that find() gave the last one met; its slot holds it already.
  void met_again(const known_key& known) {
    if (&known != &last) last = known;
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
  // `movable` is the records of `parsed` again when the caller gives them
  // up: their tokens may then be moved into the values.
  store_call(const basic_parsed_options<char>& parsed, variables_map& map, bool utf8,
             std::vector<basic_option<char>>* movable = nullptr)
      : description(parsed.source_description),
        name_index(index_of(description)),
        declared_options(options_of(description)),
        records(parsed.records),
        movable_records(movable),
        entries(map),
        final_names(storage_access::final_names(map)),
        utf8_tokens(utf8),
        met_keys(records.size(), most_new_keys(parsed)),
        stored_here(declared_options.size()),
        ranked_entries(declared_options.size()) {
    fixed_keys.reserve(most_new_keys(parsed));
    // A map that starts empty holds only what this call makes: its entries
    // then go in at places known from the key ranks, without comparisons.
    if (name_index != nullptr && !declared_options.empty()) {
      option_keys = &name_index->keys(*description);
      ranked_inserts = entries.empty();
    }
  }

  void store_records();
  void prepare_final_names();
  void apply_defaults();
  void commit_final_names() noexcept;

 private:
  void store_first_occurrence(std::size_t index);
  // Parses record `index` into the known entry, moving its tokens when the
  // records are given up and the semantic is a string one.
  void store_known(const known_key& known, std::size_t index);
  // The tokens of the records from `index` on that share its key, up to the
  // first record with another key.
  std::size_t tokens_in_run(std::size_t index) const;
  // Takes the tokens of records `index` to the last into the empty `holder`
  // as one list without moving a token, when those records are all of one
  // key and hold, each, the next token of one store that nobody else holds
  // (a positional list at the end of a command line). Their token lists
  // are then left empty, and the call has no record left to store.
  bool adopt_tail(any& holder, std::size_t index);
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
  std::vector<basic_option<char>>* movable_records;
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
  // The keys of non-composing options this call stored, and, by place, the
  // options whose own key got a new entry (their defaults need no lookup).
  small_list<const std::string*, inline_options> fixed_keys;
  small_table<bool, inline_options> stored_here;
  std::vector<std::string> newly_fixed;
  // The entries apply_defaults made, to be taken back if it throws.
  small_list<value_map::iterator, inline_options> defaulted_entries;
  // The tokens of a record whose list keeps no vector, as parse() reads them.
  std::vector<std::string> scratch_tokens;
  // adopt_tail took every record that was left.
  bool tail_adopted = false;
  // The keys and key ranks of the declared options (null when none are
  // declared). When the map started empty (`ranked_inserts`), the entries made by
  // rank, and whether every entry of the map is one of them (an entry under
  // another key, such as a wildcard's, sends the defaults back to searching
  // the map).
  const detail::option_keys* option_keys = nullptr;
  bool ranked_inserts = false;
  small_table<ranked_entry, inline_options> ranked_entries;
  bool only_ranked_entries = true;
};

void store_call::store_records() {
  for (std::size_t index = 0; index < records.size() && !tail_adopted; ++index) {
    const basic_option<char>& record = records[index];
    try {
      const known_key* known = met_keys.find(record.option_key);
      if (known == nullptr) {
        store_first_occurrence(index);
        continue;
      }
      store_known(*known, index);
      met_keys.met_again(*known);
    } catch (error& failure) {
      describe_failure(failure, record.origin, record.option_key);
      throw;
    }
  }
}

void store_call::store_known(const known_key& known, std::size_t index) {
  variable_value& entry = *known.entry;
  any& holder = storage_access::value(entry);
  if (known.taking != token_taking::none &&
      take_tokens(known.taking, holder, (*movable_records)[index], 0)) {
    return;
  }
  const basic_option<char>& record = records[index];
  parse_occurrence(*known.semantic, holder, record, utf8_tokens, scratch_tokens);
  if (known.keeps_tokens) keep_tokens(entry, record);
}

std::size_t store_call::find_place(const std::string& key) const {
  const std::size_t place =
      name_index == nullptr ? no_place : name_index->find_place(*description, key, false);
  if (place == no_place) throw unknown_option(key);
  return place;
}

// Every option found by place comes with the keys of its collection.
const std::string* store_call::key_of(std::size_t place) const { return option_keys->keys[place]; }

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

std::size_t store_call::tokens_in_run(std::size_t index) const {
  const std::string& key = records[index].option_key;
  std::size_t tokens = 0;
  for (; index < records.size() && records[index].option_key == key; ++index) {
    tokens += records[index].value_tokens.size();
  }
  return tokens;
}

bool store_call::adopt_tail(any& holder, std::size_t index) {
  if (holder.has_value()) return false;
  std::uint32_t first_place = 0;
  detail::token_store<char>* store =
      detail::token_list_access::store_of(records[index].value_tokens, first_place);
  if (store == nullptr) return false;
  const std::size_t count = records.size() - index;
  if (store->count.load(std::memory_order_acquire) != static_cast<long>(count)) return false;
  const std::string& key = records[index].option_key;
  for (std::size_t offset = 1; offset < count; ++offset) {
    const basic_option<char>& record = records[index + offset];
    std::uint32_t place = 0;
    if (record.option_key != key ||
        detail::token_list_access::store_of(record.value_tokens, place) != store ||
        place != first_place + offset) {
      return false;
    }
  }
  any made(std::in_place_type<std::vector<std::string>>);  // the one step that may throw
  std::vector<std::string>& tokens = *std::any_cast<std::vector<std::string>>(&made);
  tokens = std::move(store->tokens);
  tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(first_place + count), tokens.end());
  tokens.erase(tokens.begin(), tokens.begin() + static_cast<std::ptrdiff_t>(first_place));
  for (std::string& token : tokens) strip_quotes(token);
  for (std::size_t offset = 0; offset < count; ++offset) {
    (*movable_records)[index + offset].value_tokens.clear();
  }
  holder = std::move(made);
  tail_adopted = true;
  return true;
}

// An unnamed positional token and a final option are skipped. An explicit
// value replaces a default of an earlier call. The entry gets its semantic
// only once the parse succeeded: notify() passes over an entry without one.
void store_call::store_first_occurrence(std::size_t index) {
  const basic_option<char>& record = records[index];
  const std::string& key = record.option_key;
  if (key.empty() || holds_name(final_names, key)) return;
  const std::size_t place = find_place(key);
  const option_description& declared = *declared_options[place];
  shared_ptr<const value_semantic> semantic = semantic_of(declared);
  const std::string* declared_key = key_of(place);
  const bool own_key = declared_key != nullptr && *declared_key == key;
  const auto [position, inserted] = entry_for(key, own_key ? place : no_place);
  variable_value& entry = position->second;
  if (storage_access::defaulted(entry)) entry = variable_value();
  if (!semantic->is_composing()) fixed_keys.push_back(&key);
  if (inserted && own_key) stored_here[place] = true;
  const token_taking taking =
      movable_records != nullptr ? token_taking_of(*semantic, utf8_tokens) : token_taking::none;
  any& holder = storage_access::value(entry);
  const bool taken = (taking == token_taking::string_list && adopt_tail(holder, index)) ||
                     (taking != token_taking::none &&
                      take_tokens(taking, holder, (*movable_records)[index],
                                  taking == token_taking::string_list ? tokens_in_run(index) : 0));
  if (!taken) parse_occurrence(*semantic, holder, record, utf8_tokens, scratch_tokens);
  storage_access::semantic(entry) = std::move(semantic);
  // The first record to set the entry is where its value comes from; a
  // composing value merged into keeps the origin it had.
  value_origin& origin = storage_access::origin(entry);
  if (origin.kind() == source_kind::none) origin = record.origin;
  const bool keeps = keeps_tokens(holder);
  if (keeps) keep_tokens(entry, record);
  met_keys.remember({&key, storage_access::semantic(entry).get(), &entry, keeps, taking});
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

void notify(variables_map& map) {
  detail::run_notify_checks(map, storage_access::notify_checks(map));
  for (const value_map::value_type& named_entry : map) {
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
