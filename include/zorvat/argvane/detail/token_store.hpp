// The store of one command line's tokens, which many token lists refer into,
// and the ranges of it that a joined list refers to. What basic_token_list's
// inline code needs; the lists themselves are in token_list.hpp.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "zorvat/argvane/detail/shared_block.hpp"

namespace zorvat::argvane::detail {

/// Tokens that many token lists refer into, one element each: the tokens of
/// one command line. Counted: every list referring into it, and its maker,
/// hold one count; the last to let go deletes it.
template <class charT>
struct token_store {
  /// The holders of the store.
  holder_count holders;
  /// The tokens; a list owns the elements it refers to.
  std::vector<std::basic_string<charT>> tokens;
};

/// Gives one count back; the last one deletes the store.
template <class charT>
void release_store(token_store<charT>* store) noexcept {
  release(store);
}

/// Consecutive elements of a token store that one list refers to, from the
/// list's index on; the list holds one count on the store.
template <class charT>
struct token_range {
  token_store<charT>* store;
  std::uint32_t count;
};

}  // namespace zorvat::argvane::detail
