// What the parsers, store() and the value semantics use of a token list
// beyond its public face (private to the library): making a list that refers
// into a command line's store, and joining, taking and reading lists whole.
#pragma once

#include <algorithm>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "zorvat/argvane/token_list.hpp"

namespace zorvat::argvane::detail {

/// What the parsers, store() and the value semantics use of a token list
/// beyond its public face.
struct token_list_access {
  template <class charT>
  using list = basic_token_list<charT>;

  /// A list of element `place` of `store`, taking a count on it; `place`
  /// must not refer to an element another list holds.
  template <class charT>
  static list<charT> shared(token_store<charT>* store, std::uint32_t place) noexcept {
    list<charT> made;
    retain(store);
    made.set_shared(store, place);
    return made;
  }
  /// The command line's store that `tokens` refers into, or null for a list
  /// that holds its tokens itself.
  template <class charT>
  static const token_store<charT>* store_of(const list<charT>& tokens) noexcept {
    if (tokens.kind() == list<charT>::shared_kind) return tokens.store_of();
    if (tokens.kind() == list<charT>::range_kind) return tokens.range_of()->store;
    return nullptr;
  }
  /// The vector `tokens` keeps its tokens in, or null when it keeps them
  /// otherwise.
  template <class charT>
  static const std::vector<std::basic_string<charT>>* vector_of(
      const list<charT>& tokens) noexcept {
    return tokens.kind() == list<charT>::vector_kind ? tokens.vector_of() : nullptr;
  }
  /// Moves the tokens of `tokens` into the empty `vector` when they are kept
  /// in a vector that holds them and little else, without moving a token,
  /// and leaves `tokens` empty; otherwise returns false and changes nothing.
  template <class charT>
  static bool take_whole(list<charT>& tokens,
                         std::vector<std::basic_string<charT>>& vector) noexcept {
    return tokens.take_whole(vector);
  }
  /// The tokens as a vector: the list's own when it keeps one, else copied
  /// into `scratch`, which keeps the room of its strings from call to call.
  template <class charT>
  static const std::vector<std::basic_string<charT>>& as_vector(
      const list<charT>& tokens, std::vector<std::basic_string<charT>>& scratch) {
    if (const auto* own = vector_of(tokens)) return *own;
    scratch.resize(tokens.size());
    std::copy(tokens.begin(), tokens.end(), scratch.begin());
    return scratch;
  }
  /// Joins the tokens of `next` to those of `tokens` when `next` refers to
  /// the one element of a command line's store that follows the last of
  /// `tokens` there: `tokens` then refers to them all, `next` is left
  /// empty, and true is returned. Otherwise, and when the room to refer to
  /// the range cannot be had, nothing changes and false is returned. No
  /// token is moved.
  template <class charT>
  static bool join(list<charT>& tokens, list<charT>& next) noexcept {
    if (next.kind() != list<charT>::shared_kind) return false;
    token_store<charT>* const store = next.store_of();
    const std::uintptr_t kind = tokens.kind();
    if (kind == list<charT>::shared_kind) {
      if (tokens.store_of() != store || next.index != std::uint64_t{tokens.index} + 1) return false;
      auto* range = new (std::nothrow) token_range<charT>{store, 2};
      if (range == nullptr) return false;
      tokens.set(range, list<charT>::range_kind, tokens.index);  // keeps the count it had
    } else if (kind == list<charT>::range_kind) {
      token_range<charT>& range = *tokens.range_of();
      if (range.store != store || next.index != std::uint64_t{tokens.index} + range.count) {
        return false;
      }
      ++range.count;
    } else {
      return false;
    }
    // The count `next` held goes, and is never the last: `tokens` holds one.
    store->holders.release();
    next.set(nullptr, 0, 0);
    return true;
  }
  /// Undoes the last join() that gave `tokens` a token: `next`, which must
  /// be empty, refers to that last token again. Nothing changes when
  /// `tokens` no longer refers to the joined tokens (they were taken).
  template <class charT>
  static void split_last(list<charT>& tokens, list<charT>& next) noexcept {
    if (tokens.kind() != list<charT>::range_kind) return;
    token_range<charT>& range = *tokens.range_of();
    retain(range.store);
    next.set_shared(range.store, tokens.index + range.count - 1);
    if (--range.count > 1) return;
    // One token left: the list refers to it alone again, with the count the
    // range held.
    token_store<charT>* const store = range.store;
    delete &range;
    tokens.set_shared(store, tokens.index);
  }
};

}  // namespace zorvat::argvane::detail
