/// \file
/// Validators: validate(holder, tokens, T*, int) turns the tokens of one
/// occurrence of an option into a T. The int in the last position makes the
/// library's own overloads (and those a program writes for its types) win
/// over the general template further below, which takes a long there.
#pragma once

#include <cstddef>
#include <istream>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "zorvat/argvane/detail/value_readers.hpp"
#include "zorvat/argvane/errors.hpp"
#include "zorvat/argvane/export.hpp"
#include "zorvat/argvane/types.hpp"

namespace zorvat::argvane {

/// The helpers that validate() overloads use, the library's own and a
/// program's.
namespace validators {

/// Throws multiple_occurrences when value_store already holds a value.
ARGVANE_API void check_first_occurrence(const any& value_store);

///@{
/// The one token of an occurrence. Throws validation_error "multiple values
/// not allowed" for more than one token; for none, returns an empty string
/// when allow_empty is set, else throws "at least one value required". The
/// narrow and wide instances are built into the library, each with its own
/// lasting empty string; call them with or without the template argument:
/// get_single_string(tokens) or get_single_string<wchar_t>(wide_tokens, true).
template <class charT>
const std::basic_string<charT>& get_single_string(
    const std::vector<std::basic_string<charT>>& new_tokens, bool allow_empty = false);

extern template ARGVANE_API const std::string& get_single_string<char>(
    const std::vector<std::string>& new_tokens, bool allow_empty);
extern template ARGVANE_API const std::wstring& get_single_string<wchar_t>(
    const std::vector<std::wstring>& new_tokens, bool allow_empty);
///@}

}  // namespace validators

///@{
/// A boolean from zero or one token, compared after folding to lower case:
/// none, "", "on", "yes", "1", "true" give true; "off", "no", "0", "false"
/// give false. Any other word throws validation_error: narrow
/// "'<word>' doesn't look like a bool value.", wide "invalid bool value".
ARGVANE_API void validate(any& value_store, const std::vector<std::string>& new_tokens, bool*, int);
ARGVANE_API void validate(any& value_store, const std::vector<std::wstring>& new_tokens, bool*,
                          int);
///@}

///@{
/// A string from exactly one token, spaces kept; one matching pair of
/// enclosing apostrophes or double quotes is removed ("'a b'" -> "a b"), and
/// a lone apostrophe or double quote, which begins and ends the token alike,
/// becomes the empty string ("\"" -> "").
ARGVANE_API void validate(any& value_store, const std::vector<std::string>& new_tokens,
                          std::string*, int);
ARGVANE_API void validate(any& value_store, const std::vector<std::wstring>& new_tokens,
                          std::wstring*, int);
///@}

/// The general validator, for every type a narrow stream can read (numbers,
/// `char`, and program types with an operator>> for std::istream). Takes
/// exactly one token, which must be one whole value of T: "12x", "1.5" for an
/// int, "", "70000" for a short and "-1" for an unsigned all throw
/// invalid_option_value with the token, as do " 5" and "5 ". Numbers are
/// decimal and independent of the locale; other types are read with their
/// operator>> from a stream that skips no whitespace, so " fast" and "fast "
/// are refused alike. Wide tokens must be ASCII. A second occurrence throws
/// multiple_occurrences.
template <class T, class charT, std::enable_if_t<detail::is_readable<T>::value, int> = 0>
void validate(any& value_store, const std::vector<std::basic_string<charT>>& new_tokens, T*, long) {
  validators::check_first_occurrence(value_store);
  const std::basic_string<charT>& token = validators::get_single_string(new_tokens);
  T result{};
  if (!detail::read_token(token, result)) throw invalid_option_value(token);
  value_store = result;
}

/// A list value: every token adds one element, each converted like a single
/// value of T. Repeated occurrences and later store() calls extend the list
/// already held, so a composing list gathers every occurrence of every
/// source. When a token is rejected the held list stays as it was.
template <class T, class charT>
void validate(any& value_store, const std::vector<std::basic_string<charT>>& new_tokens,
              std::vector<T>*, int) {
  using token_type = std::basic_string<charT>;
  std::vector<T>* held = nullptr;
  if (value_store.has_value()) {
    held = std::any_cast<std::vector<T>>(&value_store);
    // Only a list semantic fills the holder; a value of another type is not
    // an earlier occurrence that could be extended.
    if (held == nullptr) throw multiple_occurrences();
  }
  // Each element is what validate() for one T makes of a one-token list;
  // for strings that is string_value(), which needs no holder.
  std::vector<token_type> one_token;
  const auto element_of = [&](const token_type& token) -> T {
    if constexpr (std::is_same_v<T, token_type>) {
      return detail::string_value(token);
    } else {
      if (one_token.empty()) {
        one_token.push_back(token);
      } else {
        one_token.front() = token;
      }
      any element;
      validate(element, one_token, static_cast<T*>(nullptr), 0);
      return std::any_cast<T>(std::move(element));
    }
  };
  // One token, the usual case: converted before the list changes, so a
  // rejected token leaves it as it was.
  if (held != nullptr && new_tokens.size() == 1) {
    held->push_back(element_of(new_tokens.front()));
    return;
  }
  std::vector<T> added;
  added.reserve(new_tokens.size());
  for (const token_type& token : new_tokens) added.push_back(element_of(token));
  if (held == nullptr) {
    value_store = std::move(added);
  } else {
    held->insert(held->end(), std::make_move_iterator(added.begin()),
                 std::make_move_iterator(added.end()));
  }
}

/// An optional value: what validate() makes of the tokens for one T, held by
/// a std::optional. A second occurrence throws multiple_occurrences.
template <class T, class charT>
void validate(any& value_store, const std::vector<std::basic_string<charT>>& new_tokens,
              std::optional<T>*, int) {
  validators::check_first_occurrence(value_store);
  any element;
  validate(element, new_tokens, static_cast<T*>(nullptr), 0);
  value_store = std::optional<T>(std::any_cast<T>(std::move(element)));
}

/// A map value: every token KEY=VALUE gives one entry, split at its first
/// '=', VALUE converted like a single value of V ("level=3", "name=a=b" gives
/// the key name and the value a=b). A key given again keeps its last value;
/// repeated occurrences and later store() calls extend the map held. A token
/// without '=' or with an empty key throws invalid_option_value "invalid
/// option value 'TOKEN' (expected KEY=VALUE)"; whatever a token throws, the
/// map held stays as it was.
template <class V, class Compare, class Allocator, class charT>
void validate(any& value_store, const std::vector<std::basic_string<charT>>& new_tokens,
              std::map<std::basic_string<charT>, V, Compare, Allocator>*, int) {
  using token_type = std::basic_string<charT>;
  using map_type = std::map<token_type, V, Compare, Allocator>;
  map_type* held = nullptr;
  if (value_store.has_value()) {
    held = std::any_cast<map_type>(&value_store);
    if (held == nullptr) throw multiple_occurrences();
  }
  std::vector<std::pair<token_type, V>> entries;
  entries.reserve(new_tokens.size());
  std::vector<token_type> one_token(1);
  for (const token_type& token : new_tokens) {
    const std::size_t equals = token.find(static_cast<charT>('='));
    if (equals == token_type::npos || equals == 0) throw invalid_option_value(token, "KEY=VALUE");
    one_token.front() = token.substr(equals + 1);
    any element;
    validate(element, one_token, static_cast<V*>(nullptr), 0);
    entries.emplace_back(token.substr(0, equals), std::any_cast<V>(std::move(element)));
  }
  if (held == nullptr) {
    value_store = map_type();
    held = std::any_cast<map_type>(&value_store);
  }
  for (auto& [key, value] : entries) held->insert_or_assign(std::move(key), std::move(value));
}

}  // namespace zorvat::argvane
