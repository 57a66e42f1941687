/// \file
/// The value tokens of one parse record: `basic_token_list` is a 12-byte list
/// of strings, used like a std::vector of them, that holds one token of a
/// command line without a heap block of its own. Header only.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "zorvat/argvane/detail/token_store.hpp"

namespace zorvat::argvane {

namespace detail {
struct token_list_access;
}  // namespace detail

/// A list of tokens, compatible with the ways std::vector<std::basic_string>
/// is used: iteration (iterators are pointers), size, [], push_back, insert,
/// erase, comparison with itself and with std::vector, conversion to and
/// from std::vector. An empty list allocates nothing, tokens taken from a
/// command line refer into the parser's copy of it, and any other content
/// is one heap block. Copies are independent; a list may be used
/// by one thread at a time, as a std::vector. What differs from a vector:
/// no allocator, and a non-const std::vector& cannot bind to it.
template <class charT>
class basic_token_list {
 public:
  /// A token.
  using value_type = std::basic_string<charT>;
  /// A count of tokens.
  using size_type = std::size_t;
  /// A distance between tokens.
  using difference_type = std::ptrdiff_t;
  /// A token in the list.
  using reference = value_type&;
  /// A token in a constant list.
  using const_reference = const value_type&;
  /// The address of a token in the list.
  using pointer = value_type*;
  /// The address of a token in a constant list.
  using const_pointer = const value_type*;
  /// Walks the list; a pointer.
  using iterator = value_type*;
  /// Walks a constant list; a pointer.
  using const_iterator = const value_type*;
  /// Walks the list backwards.
  using reverse_iterator = std::reverse_iterator<iterator>;
  /// Walks a constant list backwards.
  using const_reverse_iterator = std::reverse_iterator<const_iterator>;
  /// The vector the list converts to and from.
  using vector_type = std::vector<value_type>;

  /// An empty list.
  basic_token_list() noexcept { set(nullptr, 0, 0); }
  /// A copy of `other`'s tokens.
  basic_token_list(const basic_token_list& other) : basic_token_list() {
    assign_range(other.begin(), other.end());
  }
  /// Takes `other`'s tokens; `other` is left empty.
  basic_token_list(basic_token_list&& other) noexcept : handle(other.handle), index(other.index) {
    other.set(nullptr, 0, 0);
  }
  /// A copy of the tokens of `tokens`.
  basic_token_list(const vector_type& tokens) : basic_token_list() {  // NOLINT: implicit on purpose
    assign_range(tokens.begin(), tokens.end());
  }
  /// Takes the tokens of `tokens`.
  basic_token_list(vector_type&& tokens) : basic_token_list() {  // NOLINT: implicit on purpose
    if (!tokens.empty()) set_vector(new vector_type(std::move(tokens)));
  }
  /// The tokens of `tokens`.
  basic_token_list(std::initializer_list<value_type> tokens) : basic_token_list() {
    assign_range(tokens.begin(), tokens.end());
  }
  /// `count` copies of `token`.
  basic_token_list(size_type count, const value_type& token) : basic_token_list() {
    assign(count, token);
  }
  /// The tokens from `first` to `last`.
  template <class input_iterator,
            class = typename std::iterator_traits<input_iterator>::iterator_category>
  basic_token_list(input_iterator first, input_iterator last) : basic_token_list() {
    assign_range(first, last);
  }
  ~basic_token_list() { release(); }

  /// Makes the list a copy of `other`.
  basic_token_list& operator=(const basic_token_list& other) {
    if (this != &other) {
      basic_token_list copy(other);
      swap(copy);
    }
    return *this;
  }
  /// Takes `other`'s tokens; `other` is left empty.
  basic_token_list& operator=(basic_token_list&& other) noexcept {
    basic_token_list taken(std::move(other));
    swap(taken);
    return *this;
  }
  /// Makes the list hold the tokens of `tokens`.
  basic_token_list& operator=(std::initializer_list<value_type> tokens) {
    basic_token_list copy(tokens);
    swap(copy);
    return *this;
  }

  /// A copy of the tokens as a vector.
  operator vector_type() const& { return vector_type(begin(), end()); }  // NOLINT
  /// The tokens moved into a vector; the list is left empty. Tokens of a
  /// command line that only this list still refers to, most of them, are
  /// taken with the parser's vector of them, without moving each.
  operator vector_type() && {  // NOLINT
    vector_type tokens;
    if (!take_whole(tokens)) {
      tokens.reserve(size());
      for (value_type& token : *this) tokens.push_back(std::move(token));
      clear();
    }
    return tokens;
  }

  ///@{
  /// The first token, or one past the last.
  iterator begin() noexcept { return data(); }
  const_iterator begin() const noexcept { return data(); }
  iterator end() noexcept { return data() + size(); }
  const_iterator end() const noexcept { return data() + size(); }
  const_iterator cbegin() const noexcept { return data(); }
  const_iterator cend() const noexcept { return data() + size(); }
  ///@}
  ///@{
  /// The last token, or one before the first, walking backwards.
  reverse_iterator rbegin() noexcept { return reverse_iterator(end()); }
  const_reverse_iterator rbegin() const noexcept { return const_reverse_iterator(end()); }
  reverse_iterator rend() noexcept { return reverse_iterator(begin()); }
  const_reverse_iterator rend() const noexcept { return const_reverse_iterator(begin()); }
  const_reverse_iterator crbegin() const noexcept { return rbegin(); }
  const_reverse_iterator crend() const noexcept { return rend(); }
  ///@}

  /// The number of tokens.
  size_type size() const noexcept {
    switch (kind()) {
      case empty_kind:
        return 0;
      case vector_kind:
        return vector_of()->size();
      case range_kind:
        return range_of()->count;
      default:
        return 1;
    }
  }
  /// Whether the list holds no token.
  bool empty() const noexcept {
    // Only a vector of its own can be an empty block.
    return holds_nothing() || (kind() == vector_kind && vector_of()->empty());
  }
  /// The most tokens a list can hold.
  size_type max_size() const noexcept { return vector_type().max_size(); }
  /// The tokens the list can hold without growing.
  size_type capacity() const noexcept {
    return kind() == vector_kind ? vector_of()->capacity() : size();
  }

  ///@{
  /// The first token, or null for an empty list.
  value_type* data() noexcept { return const_cast<value_type*>(std::as_const(*this).data()); }
  const value_type* data() const noexcept {
    switch (kind()) {
      case empty_kind:
        return nullptr;
      case shared_kind:
        return store_of()->tokens.data() + index;
      case range_kind:
        return range_of()->store->tokens.data() + index;
      case single_kind:
        return single_of();
      default:
        return vector_of()->data();
    }
  }
  ///@}
  ///@{
  /// Token `place`; it must exist.
  value_type& operator[](size_type place) noexcept { return data()[place]; }
  const value_type& operator[](size_type place) const noexcept { return data()[place]; }
  ///@}
  ///@{
  /// Token `place`; throws std::out_of_range when there is none.
  value_type& at(size_type place) {
    check_place(place);
    return data()[place];
  }
  const value_type& at(size_type place) const {
    check_place(place);
    return data()[place];
  }
  ///@}
  ///@{
  /// The first or the last token; the list must not be empty.
  value_type& front() noexcept { return *data(); }
  const value_type& front() const noexcept { return *data(); }
  value_type& back() noexcept { return data()[size() - 1]; }
  const value_type& back() const noexcept { return data()[size() - 1]; }
  ///@}

  ///@{
  /// Appends `token`.
  void push_back(const value_type& token) { push_back(value_type(token)); }
  void push_back(value_type&& token) {
    if (holds_nothing()) {
      set_single(new value_type(std::move(token)));
      return;
    }
    value_type appended(std::move(token));  // `token` may be one of the list's own
    owned_vector().push_back(std::move(appended));
  }
  ///@}
  /// Appends a token made from `arguments`, and returns it.
  template <class... argument_types>
  value_type& emplace_back(argument_types&&... arguments) {
    push_back(value_type(std::forward<argument_types>(arguments)...));
    return back();
  }
  /// Removes the last token; the list must not be empty.
  void pop_back() {
    if (size() == 1) {
      clear();
      return;
    }
    owned_vector().pop_back();
  }
  /// Removes every token.
  void clear() noexcept {
    release();
    set(nullptr, 0, 0);
  }
  ///@{
  /// Makes the list hold `count` tokens, appending empty ones or copies of
  /// `token`, or dropping the last ones.
  void resize(size_type count) { resize(count, value_type()); }
  void resize(size_type count, const value_type& token) {
    if (count == size()) return;
    if (count == 0) {
      clear();
      return;
    }
    if (holds_nothing() && count == 1) {
      set_single(new value_type(token));
      return;
    }
    // A copy: `token` may be the list's own, which owned_vector() moves.
    const value_type filler(token);  // NOLINT(performance-unnecessary-copy-initialization)
    owned_vector().resize(count, filler);
  }
  ///@}
  /// Makes room for `count` tokens.
  void reserve(size_type count) {
    if (count > capacity()) owned_vector().reserve(count);
  }
  ///@{
  /// Inserts tokens before `place`, and returns the first inserted.
  iterator insert(const_iterator place, const value_type& token) {
    return insert(place, value_type(token));
  }
  iterator insert(const_iterator place, value_type&& token) {
    const difference_type offset = place - cbegin();
    value_type inserted(std::move(token));
    vector_type& tokens = owned_vector();
    return tokens.data() +
           (tokens.insert(tokens.begin() + offset, std::move(inserted)) - tokens.begin());
  }
  iterator insert(const_iterator place, size_type count, const value_type& token) {
    const difference_type offset = place - cbegin();
    // A copy: `token` may be the list's own, which owned_vector() moves.
    const value_type copy(token);  // NOLINT(performance-unnecessary-copy-initialization)
    vector_type& tokens = owned_vector();
    tokens.insert(tokens.begin() + offset, count, copy);
    return tokens.data() + offset;
  }
  template <class input_iterator,
            class = typename std::iterator_traits<input_iterator>::iterator_category>
  iterator insert(const_iterator place, input_iterator first, input_iterator last) {
    const difference_type offset = place - cbegin();
    vector_type inserted(first, last);
    vector_type& tokens = owned_vector();
    tokens.insert(tokens.begin() + offset, std::make_move_iterator(inserted.begin()),
                  std::make_move_iterator(inserted.end()));
    return tokens.data() + offset;
  }
  iterator insert(const_iterator place, std::initializer_list<value_type> tokens) {
    return insert(place, tokens.begin(), tokens.end());
  }
  ///@}
  ///@{
  /// Removes the token at `place`, or those from `first` to `last`, and
  /// returns the token after them.
  iterator erase(const_iterator place) { return erase(place, place + 1); }
  iterator erase(const_iterator first, const_iterator last) {
    const difference_type offset = first - cbegin();
    if (first == last) return begin() + offset;
    if (first == cbegin() && last == cend()) {
      clear();
      return end();
    }
    vector_type& tokens = owned_vector();
    tokens.erase(tokens.begin() + offset, tokens.begin() + (last - first) + offset);
    return tokens.data() + offset;
  }
  ///@}
  ///@{
  /// Replaces the tokens with `count` copies of `token`, those from `first`
  /// to `last`, or those of `tokens`.
  void assign(size_type count, const value_type& token) {
    basic_token_list made;
    if (count == 1) {
      made.set_single(new value_type(token));
    } else if (count > 1) {
      made.set_vector(new vector_type(count, token));
    }
    swap(made);
  }
  template <class input_iterator,
            class = typename std::iterator_traits<input_iterator>::iterator_category>
  void assign(input_iterator first, input_iterator last) {
    basic_token_list made;
    made.assign_range(first, last);
    swap(made);
  }
  void assign(std::initializer_list<value_type> tokens) { assign(tokens.begin(), tokens.end()); }
  ///@}
  /// Exchanges the tokens of two lists.
  void swap(basic_token_list& other) noexcept {
    std::swap(handle, other.handle);
    std::swap(index, other.index);
  }
  /// Exchanges the tokens of two lists.
  friend void swap(basic_token_list& first, basic_token_list& second) noexcept {
    first.swap(second);
  }

  ///@{
  /// Lists compare as vectors of their tokens do: element by element, then
  /// by size.
  friend bool operator==(const basic_token_list& first, const basic_token_list& second) {
    return equal(first.begin(), first.end(), second.begin(), second.end());
  }
  friend bool operator==(const basic_token_list& first, const vector_type& second) {
    return equal(first.begin(), first.end(), second.data(), second.data() + second.size());
  }
  friend bool operator==(const vector_type& first, const basic_token_list& second) {
    return second == first;
  }
  friend bool operator!=(const basic_token_list& first, const basic_token_list& second) {
    return !(first == second);
  }
  friend bool operator!=(const basic_token_list& first, const vector_type& second) {
    return !(first == second);
  }
  friend bool operator!=(const vector_type& first, const basic_token_list& second) {
    return !(first == second);
  }
  friend bool operator<(const basic_token_list& first, const basic_token_list& second) {
    return less(first.begin(), first.end(), second.begin(), second.end());
  }
  friend bool operator<(const basic_token_list& first, const vector_type& second) {
    return less(first.begin(), first.end(), second.data(), second.data() + second.size());
  }
  friend bool operator<(const vector_type& first, const basic_token_list& second) {
    return less(first.data(), first.data() + first.size(), second.begin(), second.end());
  }
  friend bool operator>(const basic_token_list& first, const basic_token_list& second) {
    return second < first;
  }
  friend bool operator>(const basic_token_list& first, const vector_type& second) {
    return second < first;
  }
  friend bool operator>(const vector_type& first, const basic_token_list& second) {
    return second < first;
  }
  friend bool operator<=(const basic_token_list& first, const basic_token_list& second) {
    return !(second < first);
  }
  friend bool operator<=(const basic_token_list& first, const vector_type& second) {
    return !(second < first);
  }
  friend bool operator<=(const vector_type& first, const basic_token_list& second) {
    return !(second < first);
  }
  friend bool operator>=(const basic_token_list& first, const basic_token_list& second) {
    return !(first < second);
  }
  friend bool operator>=(const basic_token_list& first, const vector_type& second) {
    return !(first < second);
  }
  friend bool operator>=(const vector_type& first, const basic_token_list& second) {
    return !(first < second);
  }
  ///@}

 private:
  friend struct detail::token_list_access;

  // The low two bits of the handle say what it points to; every block is
  // aligned to at least four bytes.
  enum handle_kind : std::uintptr_t {
    shared_kind = 0,
    single_kind = 1,
    vector_kind = 2,
    range_kind = 3
  };
  // A null handle is the empty list, whatever its bits.
  static constexpr std::uintptr_t empty_kind = 4;

  std::uintptr_t kind() const noexcept {
    return handle.block() == nullptr ? empty_kind : handle.tag();
  }
  // No block at all; a list of its own vector may hold no token too.
  bool holds_nothing() const noexcept { return handle.block() == nullptr; }
  // A null block comes with kind 0.
  void set(const void* block, std::uintptr_t block_kind, std::uint32_t place) noexcept {
    handle.set(block, block_kind);
    index = place;
  }
  void set_single(value_type* token) noexcept { set(token, single_kind, 0); }
  void set_vector(vector_type* tokens) noexcept { set(tokens, vector_kind, 0); }
  void set_shared(detail::token_store<charT>* store, std::uint32_t place) noexcept {
    set(store, shared_kind, place);
  }
  detail::token_store<charT>* store_of() const noexcept {
    return static_cast<detail::token_store<charT>*>(handle.block());
  }
  detail::token_range<charT>* range_of() const noexcept {
    return static_cast<detail::token_range<charT>*>(handle.block());
  }
  value_type* single_of() const noexcept { return static_cast<value_type*>(handle.block()); }
  vector_type* vector_of() const noexcept { return static_cast<vector_type*>(handle.block()); }

  void release() noexcept {
    switch (kind()) {
      case single_kind:
        delete single_of();
        break;
      case vector_kind:
        delete vector_of();
        break;
      case empty_kind:
        break;
      default:
        detail::release_store(shared_store());
        break;
    }
  }
  // The store a list of the shared or the range kind refers into; a range's
  // own block is deleted.
  detail::token_store<charT>* shared_store() noexcept {
    if (kind() == shared_kind) return store_of();
    detail::token_store<charT>* const store = range_of()->store;
    delete range_of();
    return store;
  }

  // Moves into the empty `tokens` the vector the list's tokens are kept in,
  // when that vector holds them and little else, and empties the list: its
  // own vector, or the store of a command line that only this list refers
  // into, when the list holds at least half of its tokens (so that little
  // of the vector's room is kept unused). Otherwise returns false and
  // changes nothing.
  bool take_whole(vector_type& tokens) noexcept {
    if (kind() == vector_kind) {
      tokens.swap(*vector_of());
      delete vector_of();
    } else if (kind() == range_kind) {
      detail::token_store<charT>* const store = range_of()->store;
      const std::uint32_t count = range_of()->count;
      if (!store->holders.only_holder() || 2 * std::size_t{count} < store->tokens.size()) {
        return false;
      }
      tokens.swap(store->tokens);
      const auto first = tokens.begin() + static_cast<difference_type>(index);
      tokens.erase(first + static_cast<difference_type>(count), tokens.end());
      tokens.erase(tokens.begin(), first);
      delete range_of();
      delete store;  // this list was its only holder
    } else {
      return false;
    }
    set(nullptr, 0, 0);
    return true;
  }

  // The tokens as a vector of the list's own, made from the tokens the list
  // refers to when it keeps no vector; the content stays the same.
  vector_type& owned_vector() {
    if (kind() == vector_kind) return *vector_of();
    auto* tokens = new vector_type();
    try {
      tokens->reserve(size() + 1);
    } catch (...) {
      delete tokens;
      throw;
    }
    for (value_type& token : *this) tokens->push_back(std::move(token));  // room reserved
    release();
    set_vector(tokens);
    return *tokens;
  }

  // For an empty list. A range that can be walked twice is counted first, so
  // that one token is one block.
  template <class input_iterator>
  void assign_range(input_iterator first, input_iterator last) {
    using category = typename std::iterator_traits<input_iterator>::iterator_category;
    if constexpr (std::is_base_of_v<std::forward_iterator_tag, category>) {
      const auto count = std::distance(first, last);
      if (count == 1) {
        set_single(new value_type(*first));
      } else if (count > 1) {
        set_vector(new vector_type(first, last));
      }
    } else {
      vector_type tokens(first, last);
      if (tokens.size() == 1) {
        set_single(new value_type(std::move(tokens.front())));
      } else if (!tokens.empty()) {
        set_vector(new vector_type(std::move(tokens)));
      }
    }
  }

  void check_place(size_type place) const {
    if (place >= size()) throw std::out_of_range("token list index out of range");
  }

  template <class left_iterator, class right_iterator>
  static bool equal(left_iterator left, left_iterator left_end, right_iterator right,
                    right_iterator right_end) {
    return std::equal(left, left_end, right, right_end);
  }
  template <class left_iterator, class right_iterator>
  static bool less(left_iterator left, left_iterator left_end, right_iterator right,
                   right_iterator right_end) {
    return std::lexicographical_compare(left, left_end, right, right_end);
  }

  // What the list holds: null (empty), or a pointer whose low bits are its
  // handle_kind: a token_store (element `index`), a token_range (elements
  // from `index` on), one token of its own, or a vector of its own. Bytes,
  // so that a record packs the list in 12 bytes.
  detail::tagged_address<2> handle;
  std::uint32_t index;
};

/// The value tokens of a narrow record.
using token_list = basic_token_list<char>;
/// The value tokens of a wide record.
using wtoken_list = basic_token_list<wchar_t>;

}  // namespace zorvat::argvane
