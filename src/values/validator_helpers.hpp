// What the narrow validators and the wide ones (values/validators.cpp)
// share (private to the library): the rule for the
// one token of an occurrence, the folding of boolean words, and the removal
// of enclosing quotes.
#pragma once

#include <cctype>
#include <string>
#include <vector>

#include "text/text_helpers.hpp"
#include "zorvat/argvane/errors.hpp"
#include "zorvat/argvane/validators.hpp"

namespace zorvat::argvane {

// Each instance has its own empty string, created once on first use even
// when several threads make that first call together.
template <class charT>
const std::basic_string<charT>& validators::get_single_string(
    const std::vector<std::basic_string<charT>>& new_tokens, bool allow_empty) {
  static const std::basic_string<charT> empty;
  if (new_tokens.size() > 1) throw validation_error("multiple values not allowed");
  if (new_tokens.size() == 1) return new_tokens.front();
  if (!allow_empty) throw validation_error("at least one value required");
  return empty;
}

namespace detail {

// Folds with the single-byte tolower of the current C locale; wide
// characters beyond one byte stay as they are.
inline char fold_case(char character) { return lower_in_c_locale(character); }

inline wchar_t fold_case(wchar_t character) {
  if (character < 0 || character > 255) return character;
  return static_cast<wchar_t>(std::tolower(static_cast<int>(character)));
}

template <class charT>
std::basic_string<charT> folded(std::basic_string<charT> text) {
  for (charT& character : text) character = fold_case(character);
  return text;
}

// Removes from `text` one matching pair of enclosing apostrophes or double
// quotes; a lone quote encloses nothing, and the text becomes empty.
template <class charT>
void remove_quotes(std::basic_string<charT>& text) {
  if (text.empty()) return;
  const charT first = text.front();
  if ((first != charT('\'') && first != charT('"')) || text.back() != first) return;
  if (text.size() == 1) {
    text.clear();
    return;
  }
  text.pop_back();
  text.erase(0, 1);
}

// `text` without its enclosing quotes.
template <class charT>
std::basic_string<charT> without_quotes(std::basic_string<charT> text) {
  remove_quotes(text);
  return text;
}

}  // namespace detail
}  // namespace zorvat::argvane
