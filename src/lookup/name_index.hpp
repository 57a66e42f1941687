// The name index of one collection (private to the library): the flat list
// of its options in declaration order, group options included, and tables
// that find the options a name denotes without reading the others.
//
// Invariant: a lookup gives exactly what asking match() of every option of
// the list in order gives: null when none matches, that option when one
// does, and ambiguous_option with the keys of the first two matches, in
// list order, when more do. A long name and the aliases of an option are
// its long names alike. A command-line lookup also finds the negated names
// ("no-" + a long name) of negatable options, each as one more long name of
// its option, except where an option declares that very name itself; an
// option that both a name and a negated name match counts once, as not
// negated.
//
// When the list and the tables are made: together, at the first use (a
// lookup, options(), keys()) after a change. Making them in add() instead
// would copy the options of an added group at every level of nesting, which
// is quadratic in the depth. A change renews the index: add() extends a list
// already made at once, so that references to it follow; assignment remakes
// it; a rename of an option the tables hold renews every index that holds it.
//
// Threads. Const uses of a collection may run in several threads at once,
// so the first use after a change may too: the making runs under
// std::call_once on a flag that each change replaces. A change must not
// overlap with any use of the collections it affects (a collection being
// changed belongs to one thread), so replacing the flag never races.
//
// Renames. Each option lists the indexes whose tables hold it, one pointer
// back per place in the list. An index enters itself on that list when it
// makes its tables and leaves it when it drops its list; as indexes of
// different collections (a collection and its copies, collections sharing a
// group) make their tables in different threads at once, each option guards
// its list with a mutex of its own. Renaming an option renews every index on
// its list, so that the next lookup there makes the tables again; a rename
// costs nothing to collections that do not hold the option.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zorvat/argvane/options_description.hpp"

namespace zorvat::argvane::detail {

using option_list = std::vector<shared_ptr<option_description>>;

// The places in the list of the first two options found, in list order;
// none_found where there are fewer.
struct first_two {
  static constexpr std::size_t none_found = static_cast<std::size_t>(-1);
  std::size_t first = none_found;
  std::size_t second = none_found;

  // Counts `place` in; a place already held counts once.
  void offer(std::size_t place);
};

// The keys of the options of a list by place, for store(): the key, or
// null for an option whose key is empty or a wildcard's (the name given);
// the rank of the key among the keys in std::string order, or no_rank
// where the key is null or shared with another option, so that a rank
// stands for exactly one option; and the rules of its declaration that
// store() follows, so that it need not ask the semantic for them.
struct option_keys {
  static constexpr std::size_t no_rank = static_cast<std::size_t>(-1);
  // Bits of `rules`: set_last_wins(), deprecated(), alias().
  static constexpr std::uint8_t last_wins = 1;
  static constexpr std::uint8_t deprecated = 2;
  static constexpr std::uint8_t has_aliases = 4;
  struct placed_key {
    const std::string* key = nullptr;
    std::uint8_t rules = 0;
  };
  std::vector<placed_key> keys;
  std::vector<std::size_t> ranks;
};

// What a command-line lookup found: the option (null for none), and whether
// the name was a negated one.
struct name_match {
  const option_description* option = nullptr;
  bool negated = false;
};

// The tables over the names of one list of options. Names point into the
// options, which must outlive the tables and keep their names while the
// tables are used. An exact lookup is one hash lookup, plus one binary
// search per wildcard stem length the name can hold; a prefix lookup adds a
// binary search in the sorted long names only for a name that is no long
// name or that a longer long name begins with.
class name_tables {
 public:
  // The names of the options: short forms, long names and aliases; true
  // when an option is negatable.
  bool rebuild(const option_list& options);
  // The negated names of the negatable options of `options`, but those that
  // `names` (the tables of their names) holds as names of their own.
  void rebuild_negated(const option_list& options, const name_tables& names);
  first_two find(std::string_view name, bool prefix_allowed) const;
  const option_keys& keys() const { return option_key_table; }
  // Whether the tables hold no long name (negated tables: no name at all).
  bool empty() const { return long_names.empty(); }

 private:
  // The options a name matches exactly, as short form or long name. Not
  // extended: no longer long name begins with the name, so that a prefix
  // lookup of it matches what an exact one does (worked out for long names;
  // an empty slot and a name that is only a short form count as extended).
  struct exact_slot {
    std::string_view name;  // no data: an empty slot
    std::size_t hash = 0;
    first_two places;
    bool extended = true;
  };
  // Sorted by name, then place.
  struct named_place {
    std::string_view name;
    std::size_t place;
    bool operator<(const named_place& other) const;
  };
  using sorted_names = std::vector<named_place>;

  // Sizes the exact table for `count` names, at least, and empties it.
  void reset_exact(std::size_t count);
  // Makes the exact table again for the names of `options` and their
  // aliases, which long_names holds.
  void index_with_aliases(const option_list& options);
  void insert_exact(std::string_view name, std::size_t place);
  std::size_t exact_slot_of(std::string_view name, std::size_t hash) const;
  static void offer_names(const sorted_names& names, std::string_view name, bool prefix_allowed,
                          first_two& found);
  void find_stems(std::string_view name, first_two& found) const;
  void mark_unextended_long_names();
  void rank_keys(const option_list& options);

  // Short forms ("" for an option without one) and non-empty long names,
  // by hash: open addressing with linear probing in a power-of-two number
  // of slots, at least twice the number of names, so that a probe ends.
  std::vector<exact_slot> exact_names;
  sorted_names long_names;         // non-empty
  sorted_names stems;              // wildcard long names without their last "*"
  std::vector<char> stem_lengths;  // by length: 1 when a stem has that length, else 0
  option_keys option_key_table;
  // The negated names, which no option holds; reserved before they are
  // made, so that the names' views into them stay valid.
  std::vector<std::string> made_names;
};

// What one collection derives from its entries, for options() and lookups.
// The collection passes itself to every call, as it may move.
class name_index {
 public:
  name_index();
  ~name_index();
  name_index(const name_index&) = delete;
  name_index& operator=(const name_index&) = delete;

  // The options of `owner`'s entries in order.
  const option_list& options(const options_description& owner);
  // The option `name` denotes in `owner`, or null; throws ambiguous_option.
  const option_description* find(const options_description& owner, const std::string& name,
                                 bool prefix_allowed);
  // As find, but the place of the option in options(), or none_found.
  std::size_t find_place(const options_description& owner, const std::string& name,
                         bool prefix_allowed);
  // As find_place, also through the negated names of negatable options, as
  // the command line finds names; an ambiguous_option names a negated match
  // "no-" + its key.
  name_match find_command_line_name(const options_description& owner, const std::string& name,
                                    bool prefix_allowed);
  // The keys of the options by place; valid until the next change.
  const option_keys& keys(const options_description& owner);

  // After `owner` gained an entry: a list already made is extended at
  // once. On a throw nothing changed.
  void entry_added(const options_description& owner);
  // After `owner`'s entries were replaced: a list that was made is made
  // again at once (at the next use should that fail).
  void entries_replaced(const options_description& owner) noexcept;
  // Forgets everything derived.
  void clear() noexcept;

  // Renews every index whose tables hold `option`, after its names changed.
  static void names_changed(option_description& option);

 private:
  // Makes what the last change left to make, once, whichever thread asks.
  void make_current(const options_description& owner);
  void make(const options_description& owner);
  // Appends the options of the owner's entries not taken yet; on a throw
  // the list is as it was.
  void take_new_entries(const options_description& owner);
  void take_group(const options_description& group);
  void enter_new_options();
  void leave_options() noexcept;
  void renew() noexcept { made.emplace(); }

  std::optional<std::once_flag> made{std::in_place};
  option_list list;
  bool list_made = false;
  std::size_t entries_taken = 0;    // the owner's entries whose options are in `list`
  std::size_t options_entered = 0;  // the first places of `list`, whose options list this index
  name_tables tables;
  name_tables negated_tables;  // empty unless an option is negatable
};

}  // namespace zorvat::argvane::detail
