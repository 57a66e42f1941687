// The name index of a collection; name_index.hpp states what a lookup gives
// and when the tables are made. The tables only say where the matching
// options are; every place they give is a true match, and for each way to
// match (short form or long name equal to the name, wildcard stem, longer
// long name beginning with the name) they give at least the first two
// matching places, so merging them gives the first two matches in list order.
#include "lookup/name_index.hpp"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <mutex>

#include "declare/declaration_access.hpp"
#include "text/text_helpers.hpp"
#include "zorvat/argvane/errors.hpp"

namespace zorvat::argvane::detail {

namespace {

using entry = declaration_access::entry;

// Option names are short, so a hash computed in line beats the library's
// general one: eight characters at a time (the last ones zero-padded), each
// word multiplied in, then the bits mixed so that the low ones, which pick
// the slot, depend on every character (names that differ only at their
// end, such as opt_0001 and opt_0002, must not share slots).
std::size_t hash_of(std::string_view name) {
  std::uint64_t hash = name.size();
  for (std::size_t at = 0; at < name.size(); at += 8) {
    std::uint64_t word = 0;
    for (std::size_t byte = 0; byte < 8 && at + byte < name.size(); ++byte) {
      word |= std::uint64_t{static_cast<unsigned char>(name[at + byte])} << (8 * byte);
    }
    hash = (hash ^ word) * 0x9E3779B97F4A7C15u;
  }
  hash ^= hash >> 33;
  hash *= 0xFF51AFD7ED558CCDu;
  hash ^= hash >> 33;
  return static_cast<std::size_t>(hash);
}

// The rules of a declaration that store() follows, as option_keys' bits.
std::uint8_t rules_of(const value_declaration& declared) {
  std::uint8_t rules = 0;
  if (declared.last_wins) rules |= option_keys::last_wins;
  if (declared.is_deprecated) rules |= option_keys::deprecated;
  if (declared.has_rare_texts() && !declared.aliases().empty()) rules |= option_keys::has_aliases;
  return rules;
}

// Out of line: the lookups that throw are the rare ones.
[[noreturn]] void throw_ambiguous(const std::string& name, const option_description& first,
                                  const option_description& second) {
  throw ambiguous_option(name, {first.key(name), second.key(name)});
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

// Text order, as std::string's (characters compare as unsigned). Names are
// short and most differ within their first few characters, so a loop in
// line beats calling memcmp.
bool name_tables::named_place::operator<(const named_place& other) const {
  const std::size_t common = std::min(name.size(), other.name.size());
  for (std::size_t at = 0; at < common; ++at) {
    if (name[at] != other.name[at]) {
      return static_cast<unsigned char>(name[at]) < static_cast<unsigned char>(other.name[at]);
    }
  }
  return name.size() != other.name.size() ? name.size() < other.name.size() : place < other.place;
}

// Every name of the list goes in: the short form always ("" for an option
// without one, which the empty name matches), the long name and the aliases
// when they are not empty, and the stem of a wildcard. The declarations are
// read in the same pass, for their aliases and the rules store() follows.
// The exact table is sized for the names counted first; aliases, which only
// the declarations tell, make it again at its size with every name.
bool name_tables::rebuild(const option_list& options) {
  std::size_t exact_count = 1;  // "" for every option without a short form
  for (const shared_ptr<option_description>& option : options) {
    if (!declaration_access::short_form(*option).empty()) ++exact_count;
    if (!option->long_name().empty()) ++exact_count;
  }
  reset_exact(exact_count);
  std::vector<option_keys::placed_key>& keys = option_key_table.keys;
  keys.assign(options.size(), option_keys::placed_key{});
  long_names.clear();
  stems.clear();
  stem_lengths.clear();
  long_names.reserve(options.size());
  bool negatable = false;
  bool aliases = false;
  for (std::size_t place = 0; place < options.size(); ++place) {
    const option_description& option = *options[place];
    insert_exact(declaration_access::short_form(option), place);
    if (const value_declaration* declared = declaration_access::declaration(option)) {
      keys[place].rules = rules_of(*declared);
      negatable = negatable || declared->is_negatable;
      if ((keys[place].rules & option_keys::has_aliases) != 0) {
        aliases = true;
        for (const std::string& alias : declared->aliases()) {
          long_names.push_back(named_place{alias, place});
        }
      }
    }
    const std::string& long_name = option.long_name();
    if (long_name.empty()) continue;
    insert_exact(long_name, place);
    long_names.push_back(named_place{long_name, place});
    if (!is_wildcard(long_name)) continue;
    const std::size_t stem_length = long_name.size() - 1;
    stems.push_back(named_place{std::string_view(long_name).substr(0, stem_length), place});
    if (stem_lengths.size() <= stem_length) stem_lengths.resize(stem_length + 1);
    stem_lengths[stem_length] = 1;
  }
  if (aliases) index_with_aliases(options);
  std::sort(long_names.begin(), long_names.end());
  mark_unextended_long_names();
  std::sort(stems.begin(), stems.end());
  rank_keys(options);
  return negatable;
}

// The exact table again, sized for the aliases too, with every short form
// and every long name and alias.
void name_tables::index_with_aliases(const option_list& options) {
  reset_exact(1 + options.size() + long_names.size());
  for (std::size_t place = 0; place < options.size(); ++place) {
    insert_exact(declaration_access::short_form(*options[place]), place);
  }
  for (const named_place& named : long_names) insert_exact(named.name, named.place);
}

// A negated name is "no-" and a long name or an alias of a negatable option
// (no wildcard), unless an option has that name itself.
void name_tables::rebuild_negated(const option_list& options, const name_tables& names) {
  std::size_t count = 0;
  for (const shared_ptr<option_description>& option : options) {
    const value_declaration* declared = declaration_access::declaration(*option);
    if (declared != nullptr && declared->is_negatable) count += 1 + declared->aliases().size();
  }
  made_names.clear();
  made_names.reserve(count);
  long_names.clear();
  stems.clear();
  stem_lengths.clear();
  for (std::size_t place = 0; place < options.size(); ++place) {
    const std::string& long_name = options[place]->long_name();
    const value_declaration* declared = declaration_access::declaration(*options[place]);
    if (declared == nullptr || !declared->is_negatable || is_wildcard(long_name)) continue;
    const auto add = [&](const std::string& name) {
      if (name.empty()) return;
      std::string negated = "no-" + name;
      if (names.find(negated, false).first != first_two::none_found) return;
      made_names.push_back(std::move(negated));
      long_names.push_back(named_place{made_names.back(), place});
    };
    add(long_name);
    for (const std::string& alias : declared->aliases()) add(alias);
  }
  reset_exact(long_names.size());
  for (const named_place& named : long_names) insert_exact(named.name, named.place);
  std::sort(long_names.begin(), long_names.end());
  mark_unextended_long_names();
}

void name_tables::reset_exact(std::size_t count) {
  std::size_t slot_count = 4;
  while (slot_count < 2 * count) slot_count *= 2;
  exact_names.assign(slot_count, exact_slot{});
}

void name_tables::insert_exact(std::string_view name, std::size_t place) {
  const std::size_t hash = hash_of(name);
  exact_slot& slot = exact_names[exact_slot_of(name, hash)];
  slot.name = name;
  slot.hash = hash;
  slot.places.offer(place);
}

// The slot that holds `name`, or the empty slot where it would go.
std::size_t name_tables::exact_slot_of(std::string_view name, std::size_t hash) const {
  const std::size_t last = exact_names.size() - 1;
  std::size_t at = hash & last;
  for (; exact_names[at].name.data() != nullptr; at = (at + 1) & last) {
    if (exact_names[at].hash == hash && exact_names[at].name == name) break;
  }
  return at;
}

// The long names that begin with a name and are longer follow one another
// in the sorted list, right after those equal to it; so a long name is
// extended when the first greater long name begins with it.
void name_tables::mark_unextended_long_names() {
  for (auto named = long_names.begin(); named != long_names.end();) {
    auto greater = named + 1;
    while (greater != long_names.end() && greater->name == named->name) ++greater;
    if (greater == long_names.end() || !begins_with(greater->name, named->name)) {
      const std::size_t hash = hash_of(named->name);
      exact_names[exact_slot_of(named->name, hash)].extended = false;
    }
    named = greater;
  }
}

// The names equal to `name` and those that begin with it follow one
// another in a sorted list, from where `name` would go, the equal ones first.
void name_tables::offer_names(const sorted_names& names, std::string_view name, bool prefix_allowed,
                              first_two& found) {
  auto candidate = std::lower_bound(names.begin(), names.end(), named_place{name, 0});
  for (; candidate != names.end(); ++candidate) {
    const bool matches =
        prefix_allowed ? begins_with(candidate->name, name) : candidate->name == name;
    if (!matches) return;
    found.offer(candidate->place);
  }
}

// store() reads the keys here rather than asking each option, and inserts
// map entries in key order from the ranks, without comparing keys. The keys
// are the long names without a "*" and the short forms of options without
// a long name: with none of the latter, they are sorted already.
void name_tables::rank_keys(const option_list& options) {
  const std::string no_name;
  std::vector<option_keys::placed_key>& keys = option_key_table.keys;
  sorted_names order;
  order.reserve(options.size());
  // An alias's name is not the option's own long name (it is held elsewhere).
  for (const named_place& named : long_names) {
    const bool own = named.name.data() == options[named.place]->long_name().data();
    if (own && named.name.find('*') == std::string_view::npos) order.push_back(named);
  }
  const std::size_t long_name_keys = order.size();
  for (std::size_t place = 0; place < options.size(); ++place) {
    const std::string& key = options[place]->key(no_name);
    if (key.empty()) continue;
    keys[place].key = &key;
    if (options[place]->long_name().empty()) order.push_back(named_place{key, place});
  }
  if (order.size() != long_name_keys) std::sort(order.begin(), order.end());
  std::vector<std::size_t>& ranks = option_key_table.ranks;
  ranks.assign(options.size(), option_keys::no_rank);
  for (std::size_t rank = 0; rank < order.size(); ++rank) {
    const bool shared = (rank > 0 && order[rank - 1].name == order[rank].name) ||
                        (rank + 1 < order.size() && order[rank + 1].name == order[rank].name);
    if (!shared) ranks[order[rank].place] = rank;
  }
}

// A name found in the exact table that no longer long name begins with
// matches by prefix exactly what it matches in full, so only the other
// names need the sorted long names. More than one of those is already an
// ambiguity, so reading them all costs only lookups that throw.
first_two name_tables::find(std::string_view name, bool prefix_allowed) const {
  const exact_slot& exact = exact_names[exact_slot_of(name, hash_of(name))];
  first_two found = exact.places;
  if (!stems.empty()) find_stems(name, found);
  if (prefix_allowed && exact.extended) offer_names(long_names, name, true, found);
  return found;
}

// A wildcard matches every name that begins with its stem: one search per
// stem length that the name can hold.
void name_tables::find_stems(std::string_view name, first_two& found) const {
  for (std::size_t length = 0; length < stem_lengths.size() && length <= name.size(); ++length) {
    if (stem_lengths[length] == 0) continue;
    offer_names(stems, name.substr(0, length), false, found);
  }
}

name_index::name_index() = default;

name_index::~name_index() { leave_options(); }

const option_list& name_index::options(const options_description& owner) {
  make_current(owner);
  return list;
}

const option_description* name_index::find(const options_description& owner,
                                           const std::string& name, bool prefix_allowed) {
  const std::size_t place = find_place(owner, name, prefix_allowed);
  return place == first_two::none_found ? nullptr : list[place].get();
}

std::size_t name_index::find_place(const options_description& owner, const std::string& name,
                                   bool prefix_allowed) {
  if (name.empty()) return first_two::none_found;  // match() takes it for no option
  make_current(owner);
  const first_two found = tables.find(name, prefix_allowed);
  if (found.second != first_two::none_found) {
    throw_ambiguous(name, *list[found.first], *list[found.second]);
  }
  return found.first;
}

// A negated match is one that only the negated names give; without
// negatable options this is what find_place() finds.
name_match name_index::find_command_line_name(const options_description& owner,
                                              const std::string& name, bool prefix_allowed) {
  if (name.empty()) return {};
  make_current(owner);
  const first_two found = tables.find(name, prefix_allowed);
  if (negated_tables.empty()) {
    if (found.second != first_two::none_found) {
      throw_ambiguous(name, *list[found.first], *list[found.second]);
    }
    if (found.first == first_two::none_found) return {};
    return {list[found.first].get(), false};
  }
  first_two merged = found;
  const first_two negated = negated_tables.find(name, prefix_allowed);
  merged.offer(negated.first);
  merged.offer(negated.second);
  const auto negates = [&found](std::size_t place) {
    return place != found.first && place != found.second;
  };
  if (merged.second != first_two::none_found) {
    const auto alternative = [&](std::size_t place) {
      const std::string& key = list[place]->key(name);
      return negates(place) ? "no-" + key : key;
    };
    throw ambiguous_option(name, {alternative(merged.first), alternative(merged.second)});
  }
  if (merged.first == first_two::none_found) return {};
  return {list[merged.first].get(), negates(merged.first)};
}

const option_keys& name_index::keys(const options_description& owner) {
  make_current(owner);
  return tables.keys();
}

void name_index::entry_added(const options_description& owner) {
  if (list_made) take_new_entries(owner);
  renew();
}

// Should the new list not get memory, it is made at the next use instead.
void name_index::entries_replaced(const options_description& owner) noexcept {
  const bool was_made = list_made;
  clear();
  if (!was_made) return;
  try {
    take_new_entries(owner);
    list_made = true;
  } catch (...) {
  }
}

void name_index::clear() noexcept {
  leave_options();
  list.clear();
  list_made = false;
  entries_taken = 0;
  tables = name_tables();
  renew();
}

void name_index::names_changed(option_description& option) {
  const std::lock_guard<std::mutex> hold(declaration_access::indexes_guard(option));
  if (name_index* first = declaration_access::first_index(option)) first->renew();
  for (name_index* holder : declaration_access::more_indexes(option)) holder->renew();
}

// A throw leaves the flag unset, so the next use tries again.
void name_index::make_current(const options_description& owner) {
  std::call_once(*made, [this, &owner] { make(owner); });
}

void name_index::make(const options_description& owner) {
  take_new_entries(owner);
  list_made = true;
  enter_new_options();
  if (tables.rebuild(list)) {
    negated_tables.rebuild_negated(list, tables);
  } else if (!negated_tables.empty()) {
    negated_tables = name_tables();
  }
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

// An option held at several places lists this index once per place. The
// first index has a place of its own, so that an option that one
// collection holds needs no list.
void name_index::enter_new_options() {
  for (; options_entered < list.size(); ++options_entered) {
    option_description& option = *list[options_entered];
    const std::lock_guard<std::mutex> hold(declaration_access::indexes_guard(option));
    name_index*& first = declaration_access::first_index(option);
    if (first == nullptr) {
      first = this;
    } else {
      declaration_access::more_indexes(option).push_back(this);
    }
  }
}

void name_index::leave_options() noexcept {
  for (; options_entered > 0; --options_entered) {
    option_description& option = *list[options_entered - 1];
    const std::lock_guard<std::mutex> hold(declaration_access::indexes_guard(option));
    std::vector<name_index*>& more = declaration_access::more_indexes(option);
    const auto entered = std::find(more.rbegin(), more.rend(), this);
    if (entered != more.rend()) {
      more.erase(std::next(entered).base());
    } else {
      declaration_access::first_index(option) = nullptr;
    }
  }
}

}  // namespace zorvat::argvane::detail
