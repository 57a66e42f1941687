// The lists and tables one store() call keeps while it runs (private to the
// library): short lists and tables that live inside the call for a typical
// program, and the keys the call has met, so that a key met again skips its
// lookups.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "zorvat/argvane/value_semantic.hpp"
#include "zorvat/argvane/variables_map.hpp"

namespace zorvat::argvane::detail {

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

// A key that store() has met in the current call, with the semantic and the
// entry its records go to.
struct known_key {
  const std::string* key = nullptr;
  const value_semantic* semantic = nullptr;
  variable_value* entry = nullptr;
  // Whether the entry keeps the tokens its value is made from.
  bool keeps_tokens = false;
  // Whether a record of the key replaces the value (set_last_wins()).
  bool last_wins = false;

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
    slots = std::vector<known_key>(size);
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

}  // namespace zorvat::argvane::detail
