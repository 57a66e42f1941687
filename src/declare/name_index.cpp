// The name index of a collection; name_index.hpp states what a lookup
// gives. The tables only say where the matching options are; every place
// they give is a true match, and for each way to match (long name or short
// form, wildcard stem, long name beginning with the given name) they give
// at least the first two matching places, so merging them gives the first
// two matches in list order.
#include "declare/name_index.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "declare/declaration_access.hpp"
#include "text/text_helpers.hpp"
#include "zorvat/argvane/errors.hpp"

namespace zorvat::argvane::detail {

namespace {

// Guards the rename watch lists of every option: taken when an index
// registers with its options and when an option announces a rename, never
// by a lookup.
std::mutex& watch_lists_guard() {
  static std::mutex guard;
  return guard;
}

using watch_list = std::vector<std::weak_ptr<rename_signal>>;
using entry = declaration_access::entry;

bool same_signal(const std::weak_ptr<rename_signal>& watcher,
                 const shared_ptr<rename_signal>& signal) {
  return !watcher.owner_before(signal) && !signal.owner_before(watcher);
}

// The signals of indexes that are gone; dropped when a list is full, so a
// list holds at most twice as many entries as live indexes hold the option.
void drop_expired(watch_list& watchers) {
  const auto expired = [](const std::weak_ptr<rename_signal>& watcher) {
    return watcher.expired();
  };
  watchers.erase(std::remove_if(watchers.begin(), watchers.end(), expired), watchers.end());
}

// Option names are short, and the tables hold only the declared ones, so a
// hash computed in line beats the library's general one: eight characters
// at a time multiplied in, the rest one by one (FNV-1a).
std::size_t hash_of(std::string_view key) {
  std::uint64_t hash = 14695981039346656037u ^ key.size();
  std::size_t at = 0;
  for (; at + 8 <= key.size(); at += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, key.data() + at, sizeof word);
    hash = (hash ^ word) * 0x9E3779B97F4A7C15u;
    hash ^= hash >> 29;
  }
  for (; at < key.size(); ++at) {
    hash = (hash ^ static_cast<unsigned char>(key[at])) * 1099511628211u;
  }
  return static_cast<std::size_t>(hash ^ (hash >> 32));
}

// Eight characters from `from` on as one number, the first in the highest
// byte, zero-padded: numbers compare as the zero-padded texts do.
std::uint64_t eight_characters(std::string_view text, std::size_t from) {
  if (from >= text.size()) return 0;
  const std::size_t count = std::min<std::size_t>(text.size() - from, 8);
  std::uint64_t number = 0;
  for (std::size_t at = from; at < from + count; ++at) {
    number = number << 8 | static_cast<unsigned char>(text[at]);
  }
  return number << (8 * (8 - count));
}

// The first `count` characters (at most eight) of an eight_characters()
// number.
std::uint64_t first_characters(std::uint64_t number, std::size_t count) {
  return count >= 8 ? number : number & ~(~std::uint64_t{0} >> (8 * count));
}

}  // namespace

void first_two::offer(std::size_t place) {
  if (place == first || place == second) return;
  if (place < first) {
    second = first;
    first = place;
  } else if (place < second) {
    second = place;
  }
}

void first_two::offer(const first_two& other) {
  offer(other.first);
  offer(other.second);
}

// At most two thirds of the slots are used, so a probe always ends.
void place_table::reset(std::size_t key_count) {
  std::size_t size = 4;
  while (size < key_count + key_count / 2 + 1) size *= 2;
  slots.assign(size, slot{});
}

std::size_t place_table::slot_of(std::string_view key, std::size_t hash) const {
  const std::size_t mask = slots.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const slot& candidate = slots[at];
    if (candidate.key.data() == nullptr) return at;
    if (candidate.hash == hash && candidate.key == key) return at;
  }
}

void place_table::insert(std::string_view key, std::size_t place) {
  const std::size_t hash = hash_of(key);
  slot& target = slots[slot_of(key, hash)];
  if (target.key.data() == nullptr) {
    target.hash = hash;
    target.key = key;
  }
  target.places.offer(place);
}

const first_two* place_table::find(std::string_view key) const {
  bool extended = true;
  return find(key, extended);
}

const first_two* place_table::find(std::string_view key, bool& extended) const {
  if (slots.empty()) return nullptr;
  const slot& found = slots[slot_of(key, hash_of(key))];
  if (found.key.data() == nullptr) return nullptr;
  extended = found.extended;
  return &found.places;
}

// Every name of the list goes in: the short form always ("" for an option
// without one, which the empty name matches), the long name when it is not
// empty, and the stem of a wildcard.
void name_tables::rebuild(const option_list& options) {
  clear();
  std::size_t exact_keys = 1;  // "" for every option without a short form
  std::size_t stem_keys = 0;
  for (const shared_ptr<option_description>& option : options) {
    if (!declaration_access::short_form(*option).empty()) ++exact_keys;
    if (!option->long_name().empty()) ++exact_keys;
    if (is_wildcard(option->long_name())) ++stem_keys;
  }
  exact_names.reset(exact_keys);
  stems.reset(stem_keys);
  long_names.reserve(options.size());
  for (std::size_t place = 0; place < options.size(); ++place) {
    const std::string_view long_name = options[place]->long_name();
    const std::string_view short_name = declaration_access::short_form(*options[place]);
    exact_names.insert(short_name, place);
    longest_short_form = std::max(longest_short_form, short_name.size());
    if (long_name.empty()) continue;
    exact_names.insert(long_name, place);
    long_names.push_back(sorted_name::of(long_name, place));
    if (is_wildcard(long_name)) {
      stems.insert(long_name.substr(0, long_name.size() - 1), place);
      stem_lengths.push_back(long_name.size() - 1);
    }
  }
  std::sort(stem_lengths.begin(), stem_lengths.end());
  stem_lengths.erase(std::unique(stem_lengths.begin(), stem_lengths.end()), stem_lengths.end());
  std::sort(long_names.begin(), long_names.end());
  exact_names.mark_extended([this](std::string_view key) { return extended_by_long_name(key); });
  rank_keys(options);
}

// The long names that begin with `key` follow one another in the sorted
// list, those equal to it first.
bool name_tables::extended_by_long_name(std::string_view key) const {
  const sorted_name wanted = sorted_name::of(key, 0);
  auto candidate = std::lower_bound(long_names.begin(), long_names.end(), wanted);
  for (; candidate != long_names.end() && candidate->begins_with(wanted); ++candidate) {
    if (candidate->name.size() != key.size()) return true;
  }
  return false;
}

// store() reads the keys here rather than asking each option, and inserts
// map entries in key order from the ranks, without comparing keys.
void name_tables::rank_keys(const option_list& options) {
  const std::string no_name;
  std::vector<const std::string*>& keys = option_key_table.keys;
  keys.assign(options.size(), nullptr);
  std::vector<std::size_t> order;
  order.reserve(options.size());
  for (std::size_t place = 0; place < options.size(); ++place) {
    const std::string& key = options[place]->key(no_name);
    if (key.empty()) continue;
    keys[place] = &key;
    order.push_back(place);
  }
  std::sort(order.begin(), order.end(),
            [&](std::size_t first, std::size_t second) { return *keys[first] < *keys[second]; });
  std::vector<std::size_t>& ranks = option_key_table.ranks;
  ranks.assign(options.size(), option_keys::no_rank);
  const auto same_key = [&](std::size_t first, std::size_t second) {
    return *keys[order[first]] == *keys[order[second]];
  };
  for (std::size_t rank = 0; rank < order.size(); ++rank) {
    const bool shared = (rank > 0 && same_key(rank - 1, rank)) ||
                        (rank + 1 < order.size() && same_key(rank + 1, rank));
    if (!shared) ranks[order[rank]] = rank;
  }
}

void name_tables::clear() noexcept {
  exact_names = place_table();
  stems = place_table();
  stem_lengths.clear();
  long_names.clear();
  longest_short_form = 0;
  option_key_table = option_keys();
}

// With prefix matching the long names that begin with `name` are one range
// of the sorted names; more than one of them is already an ambiguity, so
// reading the whole range costs only lookups that throw. The range holds a
// long name equal to `name` too, so the exact table is asked only for the
// short forms then. A name that the exact table holds and that no other
// long name extends matches by prefix exactly what it matches in full: the
// range is searched only for names that are abbreviated or extended.
first_two name_tables::find(std::string_view name, bool prefix_allowed) const {
  first_two found;
  if (prefix_allowed) {
    bool extended = true;
    const first_two* exact = exact_names.find(name, extended);
    if (exact != nullptr && !extended) {
      found.offer(*exact);
      find_stems(name, found);
      return found;
    }
  }
  if (!prefix_allowed || name.size() <= longest_short_form) {
    if (const first_two* exact = exact_names.find(name)) found.offer(*exact);
  }
  find_stems(name, found);
  if (!prefix_allowed) return found;
  const sorted_name wanted = sorted_name::of(name, 0);
  auto candidate = std::lower_bound(long_names.begin(), long_names.end(), wanted);
  for (; candidate != long_names.end() && candidate->begins_with(wanted); ++candidate) {
    found.offer(candidate->place);
  }
  return found;
}

// A wildcard matches every name that begins with its stem: one probe per
// distinct stem length that the name can hold.
void name_tables::find_stems(std::string_view name, first_two& found) const {
  for (const std::size_t length : stem_lengths) {
    if (length > name.size()) return;
    if (const first_two* stem = stems.find(name.substr(0, length))) found.offer(*stem);
  }
}

name_tables::sorted_name name_tables::sorted_name::of(std::string_view name, std::size_t place) {
  return sorted_name{{eight_characters(name, 0), eight_characters(name, 8)}, name, place};
}

// Names in text order. The heads settle every comparison in which a name
// is no longer than sixteen characters or the names differ within their
// first sixteen, without reading the names: equal heads of names that short
// mean that the shorter name is the longer one's start.
bool name_tables::sorted_name::operator<(const sorted_name& other) const {
  if (head[0] != other.head[0]) return head[0] < other.head[0];
  if (head[1] != other.head[1]) return head[1] < other.head[1];
  if (name.size() <= 16 || other.name.size() <= 16) return name.size() < other.name.size();
  return name.substr(16) < other.name.substr(16);
}

bool name_tables::sorted_name::begins_with(const sorted_name& start) const {
  const std::size_t length = start.name.size();
  if (length > name.size()) return false;
  if (first_characters(head[0], length) != start.head[0]) return false;
  if (length <= 8) return true;
  if (first_characters(head[1], length - 8) != start.head[1]) return false;
  return length <= 16 || name.compare(16, length - 16, start.name, 16, length - 16) == 0;
}

name_index::name_index() = default;

name_index::~name_index() = default;

const option_list& name_index::options(const options_description& owner) {
  if (made.load(std::memory_order_acquire) < list_made) {
    std::lock_guard<std::mutex> hold(building);
    if (made.load(std::memory_order_relaxed) < list_made) {
      take_new_entries(owner);
      made.store(list_made, std::memory_order_release);
    }
  }
  return list;
}

// The signal is read only once the tables are made, which is when it
// exists.
void name_index::make_current_tables(const options_description& owner) {
  if (made.load(std::memory_order_acquire) != tables_made ||
      signal->names_changed.load(std::memory_order_acquire)) {
    make_tables(owner);
  }
}

const option_description* name_index::find(const options_description& owner,
                                           const std::string& name, bool prefix_allowed) {
  const std::size_t place = find_place(owner, name, prefix_allowed);
  return place == first_two::none_found ? nullptr : list[place].get();
}

std::size_t name_index::find_place(const options_description& owner, const std::string& name,
                                   bool prefix_allowed) {
  if (name.empty()) return first_two::none_found;  // match() takes it for no option
  make_current_tables(owner);
  const first_two found = tables.find(name, prefix_allowed);
  if (found.second != first_two::none_found) {
    throw ambiguous_option(name, {list[found.first]->key(name), list[found.second]->key(name)});
  }
  return found.first;
}

const option_keys& name_index::keys(const options_description& owner) {
  make_current_tables(owner);
  return tables.keys();
}

void name_index::entry_added(const options_description& owner) {
  if (made.load(std::memory_order_relaxed) == nothing_made) return;
  take_new_entries(owner);
  made.store(list_made, std::memory_order_relaxed);
}

// Should the new list not get memory, it is made on first use instead.
void name_index::entries_replaced(const options_description& owner) noexcept {
  const bool was_listed = made.load(std::memory_order_relaxed) != nothing_made;
  clear();
  if (!was_listed) return;
  try {
    take_new_entries(owner);
    made.store(list_made, std::memory_order_relaxed);
  } catch (...) {
  }
}

void name_index::clear() noexcept {
  list.clear();
  entries_taken = 0;
  options_watched = 0;
  tables.clear();
  signal.reset();
  made.store(nothing_made, std::memory_order_relaxed);
}

void name_index::take(name_index& other) noexcept {
  list = std::move(other.list);
  entries_taken = other.entries_taken;
  options_watched = other.options_watched;
  tables = std::move(other.tables);
  signal = std::move(other.signal);
  made.store(other.made.load(std::memory_order_relaxed), std::memory_order_relaxed);
  other.clear();
}

void name_index::names_changed(option_description& option) {
  const auto raise = [](const std::weak_ptr<rename_signal>& watcher) {
    if (const shared_ptr<rename_signal> watching = watcher.lock()) {
      watching->names_changed.store(true, std::memory_order_release);
    }
  };
  std::lock_guard<std::mutex> hold(watch_lists_guard());
  raise(declaration_access::first_watcher(option));
  watch_list& watchers = declaration_access::more_watchers(option);
  drop_expired(watchers);
  for (const std::weak_ptr<rename_signal>& watcher : watchers) raise(watcher);
}

void name_index::take_new_entries(const options_description& owner) {
  const std::vector<entry>& entries = declaration_access::entries(owner);
  const std::size_t kept = list.size();
  try {
    for (std::size_t taken = entries_taken; taken < entries.size(); ++taken) {
      const entry& added = entries[taken];
      if (added.option) {
        list.push_back(added.option);
      } else {
        take_group(*added.group);
      }
    }
  } catch (...) {
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(kept), list.end());
    throw;
  }
  entries_taken = entries.size();
}

// Depth first through the nested groups, each group's options in its
// place; an explicit stack, as groups may nest as deep as memory allows.
void name_index::take_group(const options_description& group) {
  struct level {
    const std::vector<entry>* entries;
    std::size_t next;
  };
  std::vector<level> open_levels{level{&declaration_access::entries(group), 0}};
  while (!open_levels.empty()) {
    level& innermost = open_levels.back();
    if (innermost.next == innermost.entries->size()) {
      open_levels.pop_back();
      continue;
    }
    const entry& added = (*innermost.entries)[innermost.next++];
    if (added.option) {
      list.push_back(added.option);
    } else {
      open_levels.push_back(level{&declaration_access::entries(*added.group), 0});
    }
  }
}

void name_index::make_tables(const options_description& owner) {
  std::lock_guard<std::mutex> hold(building);
  if (made.load(std::memory_order_relaxed) < list_made) {
    take_new_entries(owner);
    made.store(list_made, std::memory_order_release);
  }
  if (made.load(std::memory_order_relaxed) == tables_made &&
      !signal->names_changed.load(std::memory_order_relaxed)) {
    return;
  }
  tables.rebuild(list);
  watch_new_options();
  signal->names_changed.store(false, std::memory_order_release);
  made.store(tables_made, std::memory_order_release);
}

// The first watcher has a place of its own, so that an option held by one
// collection needs no list; a run of the same option (a group added to
// itself) registers once.
void name_index::watch_new_options() {
  if (!signal) signal = std::make_shared<rename_signal>();
  std::lock_guard<std::mutex> hold(watch_lists_guard());
  for (; options_watched < list.size(); ++options_watched) {
    option_description& option = *list[options_watched];
    std::weak_ptr<rename_signal>& first_watcher = declaration_access::first_watcher(option);
    if (first_watcher.expired()) {
      first_watcher = signal;
      continue;
    }
    watch_list& watchers = declaration_access::more_watchers(option);
    if (same_signal(first_watcher, signal) ||
        (!watchers.empty() && same_signal(watchers.back(), signal))) {
      continue;
    }
    if (watchers.size() == watchers.capacity()) drop_expired(watchers);
    watchers.emplace_back(signal);
  }
}

}  // namespace zorvat::argvane::detail
