// The name index of one collection (private to the library): the flat list
// of its options in declaration order, group options included, and tables
// that find the options a name denotes without reading the others. Both are
// made on first use after an add, from any number of threads at once, and
// kept until the next add.
//
// Invariant: a lookup gives exactly what asking match() of every option of
// the list in order gives: null when none matches, that option when one
// does, and ambiguous_option with the keys of the first two matches, in
// list order, when more do.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "zorvat/argvane/options_description.hpp"

namespace zorvat::argvane::detail {

using option_list = std::vector<shared_ptr<option_description>>;

// Raised by an option whose names change, for every index that holds it;
// the index then remakes its tables at its next lookup.
struct rename_signal {
  std::atomic<bool> names_changed{false};
};

// The places in the list of the first two options found, in list order;
// none_found where there are fewer.
struct first_two {
  static constexpr std::size_t none_found = static_cast<std::size_t>(-1);
  std::size_t first = none_found;
  std::size_t second = none_found;

  // Counts `place` in; a place already held counts once.
  void offer(std::size_t place);
  void offer(const first_two& other);
};

// The keys of the options of a list by place, for store(): the key, or
// null for an option whose key is empty or a wildcard's (the name given);
// and the rank of the key among the keys in std::string order, or no_rank
// where the key is null or shared with another option, so that a rank
// stands for exactly one option.
struct option_keys {
  static constexpr std::size_t no_rank = static_cast<std::size_t>(-1);
  std::vector<const std::string*> keys;
  std::vector<std::size_t> ranks;
};

// Names to the first two places of the options that have that name.
// Keys point into the options' names, which must outlive the table and stay
// unchanged while it is used.
class place_table {
 public:
  // Room for `key_count` keys at most; the table is emptied.
  void reset(std::size_t key_count);
  // Places must be inserted in increasing order for each key.
  void insert(std::string_view key, std::size_t place);
  const first_two* find(std::string_view key) const;
  // As find(), and whether the key was marked extended (true until marked).
  const first_two* find(std::string_view key, bool& extended) const;
  // Marks every key for which `extends(key)` is false as not extended.
  template <class predicate>
  void mark_extended(const predicate& extends) {
    for (slot& each : slots) {
      if (each.key.data() != nullptr) each.extended = extends(each.key);
    }
  }

 private:
  struct slot {
    std::size_t hash = 0;
    std::string_view key;  // no data: unused
    first_two places;
    bool extended = true;
  };
  std::size_t slot_of(std::string_view key, std::size_t hash) const;

  std::vector<slot> slots;
};

// The tables over the names of one list of options, in list order. An exact lookup probes the table
// of long names and short forms and, per distinct stem length, the table of wildcard stems:
// expected cost independent of the number of options. A prefix lookup adds a binary search in the
// sorted long names and reads the long names that begin with the given name.
class name_tables {
 public:
  void rebuild(const option_list& options);
  void clear() noexcept;
  first_two find(std::string_view name, bool prefix_allowed) const;
  const option_keys& keys() const { return option_key_table; }

 private:
  struct sorted_name {
    std::array<std::uint64_t, 2> head;  // the first sixteen characters, zero-padded
    std::string_view name;
    std::size_t place;

    static sorted_name of(std::string_view name, std::size_t place);
    bool operator<(const sorted_name& other) const;
    bool begins_with(const sorted_name& start) const;
  };

  void find_stems(std::string_view name, first_two& found) const;
  bool extended_by_long_name(std::string_view key) const;
  void rank_keys(const option_list& options);

  // Long names and short forms ("" for none); a key is marked extended when
  // a long name other than the key itself begins with it.
  place_table exact_names;
  place_table stems;                      // wildcard long names without their last "*"
  std::vector<std::size_t> stem_lengths;  // distinct, increasing
  std::vector<sorted_name> long_names;    // non-empty long names, sorted
  std::size_t longest_short_form = 0;
  option_keys option_key_table;
};

// What one collection derives from its entries, for options() and lookups.
// Renames: every option of the list holds a weak reference to this index's
// signal, and renaming the option raises it, so the next lookup here remakes
// the tables; a rename costs only the collections that hold the option.
class name_index {
 public:
  name_index();
  ~name_index();
  name_index(const name_index&) = delete;
  name_index& operator=(const name_index&) = delete;

  // The options of `owner`'s entries in order, made on first use.
  const option_list& options(const options_description& owner);
  // The option `name` denotes in `owner`, or null; throws ambiguous_option.
  const option_description* find(const options_description& owner, const std::string& name,
                                 bool prefix_allowed);
  // As find, but the place of the option in options(), or none_found.
  std::size_t find_place(const options_description& owner, const std::string& name,
                         bool prefix_allowed);
  // The keys of the options by place, made on first use; valid until the
  // next add or rename.
  const option_keys& keys(const options_description& owner);

  // After `owner` gained an entry (no other use at the same time): a list
  // already made is extended at once, so that references to it follow, and
  // the tables are remade at the next lookup. On a throw nothing changed.
  void entry_added(const options_description& owner);
  // After `owner`'s entries were replaced (no other use at the same time):
  // everything derived is forgotten, and a list that was made is made
  // again at once, so that references to it follow.
  void entries_replaced(const options_description& owner) noexcept;
  // Forgets everything derived (no other use at the same time).
  void clear() noexcept;
  // Takes over what `other` derived; `other` is left cleared.
  void take(name_index& other) noexcept;

  // Raises the rename signal of every index that holds `option`.
  static void names_changed(option_description& option);

 private:
  enum stage : int { nothing_made = 0, list_made = 1, tables_made = 2 };

  // Appends the options of the owner's entries not taken yet; on a throw
  // the list is as it was.
  void take_new_entries(const options_description& owner);
  void take_group(const options_description& group);
  void make_tables(const options_description& owner);
  void make_current_tables(const options_description& owner);
  void watch_new_options();

  std::atomic<int> made{nothing_made};
  std::mutex building;  // held while anything is made on first use
  option_list list;
  std::size_t entries_taken = 0;    // the owner's entries whose options are in `list`
  std::size_t options_watched = 0;  // list entries that know `signal`
  name_tables tables;
  shared_ptr<rename_signal> signal;  // made with the first tables
};

}  // namespace zorvat::argvane::detail
