// The validators built into the library: the check every validator shares,
// the one-token rule, the validate() overloads for booleans and strings,
// narrow and wide, what the narrow string validators make of tokens they may
// take, and the ASCII test the general validator applies to wide tokens.
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "values/validator_helpers.hpp"
#include "zorvat/argvane/errors.hpp"
#include "zorvat/argvane/token_list.hpp"
#include "zorvat/argvane/typed_value.hpp"
#include "zorvat/argvane/validators.hpp"

namespace zorvat::argvane {

namespace {

// Which boolean a folded word names: 1 true, 0 false, -1 none.
int boolean_word(const std::string& word) {
  if (word.empty() || word == "on" || word == "yes" || word == "1" || word == "true") return 1;
  if (word == "off" || word == "no" || word == "0" || word == "false") return 0;
  return -1;
}

}  // namespace

void validators::check_first_occurrence(const any& value_store) {
  if (value_store.has_value()) throw multiple_occurrences("multiple_occurrences");
}

template const std::string& validators::get_single_string<char>(
    const std::vector<std::string>& new_tokens, bool allow_empty);

void validate(any& value_store, const std::vector<std::string>& new_tokens, bool*, int) {
  validators::check_first_occurrence(value_store);
  const std::string word = detail::folded(validators::get_single_string(new_tokens, true));
  const int meaning = boolean_word(word);
  if (meaning < 0) throw validation_error("'" + word + "' doesn't look like a bool value.");
  value_store = meaning == 1;
}

void validate(any& value_store, const std::vector<std::string>& new_tokens, std::string*, int) {
  validators::check_first_occurrence(value_store);
  value_store = detail::string_value(validators::get_single_string(new_tokens));
}

std::string detail::string_value(const std::string& token) { return without_quotes(token); }

bool detail::take_string_tokens(any& value_store, token_list& tokens, std::string*) {
  if (value_store.has_value() || tokens.size() != 1) return false;
  value_store = std::move(tokens.front());  // a failed allocation leaves the token as it was
  remove_quotes(*std::any_cast<std::string>(&value_store));
  return true;
}

// An empty holder takes the tokens' own vector where they have one. Room is
// made before a token moves, so that a failed allocation changes nothing; a
// held list grows at least twofold, so that a list extended call after call
// is not copied each time.
bool detail::take_string_tokens(any& value_store, token_list& tokens, std::vector<std::string>*) {
  using string_list = std::vector<std::string>;
  std::size_t first = 0;
  if (!value_store.has_value()) {
    value_store = any(std::in_place_type<string_list>, std::move(tokens));
  } else {
    auto* held = std::any_cast<string_list>(&value_store);
    if (held == nullptr) return false;
    first = held->size();
    held->reserve(std::max(first + tokens.size(), 2 * first));
    std::move(tokens.begin(), tokens.end(), std::back_inserter(*held));
  }
  string_list& list = *std::any_cast<string_list>(&value_store);
  for (auto token = list.begin() + static_cast<std::ptrdiff_t>(first); token != list.end();
       ++token) {
    remove_quotes(*token);
  }
  return true;
}

namespace {

// Which boolean a folded word names: 1 true, 0 false, -1 none.
int boolean_word(const std::wstring& word) {
  if (word.empty() || word == L"on" || word == L"yes" || word == L"1" || word == L"true") return 1;
  if (word == L"off" || word == L"no" || word == L"0" || word == L"false") return 0;
  return -1;
}

}  // namespace

template const std::wstring& validators::get_single_string<wchar_t>(
    const std::vector<std::wstring>& new_tokens, bool allow_empty);

void validate(any& value_store, const std::vector<std::wstring>& new_tokens, bool*, int) {
  validators::check_first_occurrence(value_store);
  const std::wstring word = detail::folded(validators::get_single_string(new_tokens, true));
  const int meaning = boolean_word(word);
  if (meaning < 0) throw validation_error("invalid bool value");
  value_store = meaning == 1;
}

void validate(any& value_store, const std::vector<std::wstring>& new_tokens, std::wstring*, int) {
  validators::check_first_occurrence(value_store);
  value_store = detail::string_value(validators::get_single_string(new_tokens));
}

std::wstring detail::string_value(const std::wstring& token) { return without_quotes(token); }

bool detail::narrow_ascii(const std::wstring& token, std::string& narrow) {
  narrow.clear();
  narrow.reserve(token.size());
  for (wchar_t character : token) {
    if (character < 0 || character > 127) return false;
    narrow.push_back(static_cast<char>(character));
  }
  return true;
}

}  // namespace zorvat::argvane
