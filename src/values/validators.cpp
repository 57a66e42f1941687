// The validators built into the library: the check every validator shares,
// the one-token rule, the validate() overloads for booleans and strings,
// narrow and wide, and the ASCII test the general validator applies to wide
// tokens.
#include <string>
#include <vector>

#include "values/validator_helpers.hpp"
#include "zorvat/argvane/errors.hpp"
#include "zorvat/argvane/validators.hpp"

namespace zorvat::argvane {

namespace {

// Which boolean a folded word names: 1 true, 0 false, -1 none.
int boolean_word(const std::string& word) {
  // The empty word is true, so a switch given without any token turns on.
  if (word.empty() || word == "on" || word == "yes" || word == "1" || word == "true") return 1;
  if (word == "off" || word == "no" || word == "0" || word == "false") return 0;
  return -1;
}

}  // namespace

// Relies on the store being empty until the first occurrence is validated; the validators here
// call it before they read a token, so a repeated option is reported ahead of a bad value.
void validators::check_first_occurrence(const any& value_store) {
  if (value_store.has_value()) throw multiple_occurrences("multiple_occurrences");
}

// The template's body is in a private header, so code that sees just the public declaration needs
// this instance to link.
template const std::string& validators::get_single_string<char>(
    const std::vector<std::string>& new_tokens, bool allow_empty);

// Accepts no token or one, in any letter case: "Yes" folds to "yes" and stores true.
void validate(any& value_store, const std::vector<std::string>& new_tokens, bool*, int) {
  validators::check_first_occurrence(value_store);
  const std::string word = detail::folded(validators::get_single_string(new_tokens, true));
  const int meaning = boolean_word(word);
  if (meaning < 0) throw validation_error("'" + word + "' doesn't look like a bool value.");
  // The comparison makes the stored type bool, which count_occurrence casts the result back to.
  value_store = meaning == 1;
}

// Stores the token without one matching pair of enclosing quotes: 'a b' in apostrophes becomes a
// b, while a quote at one end only stays.
void validate(any& value_store, const std::vector<std::string>& new_tokens, std::string*, int) {
  validators::check_first_occurrence(value_store);
  value_store = detail::string_value(validators::get_single_string(new_tokens));
}

std::string detail::string_value(const std::string& token) { return without_quotes(token); }

namespace {

// Which boolean a folded word names: 1 true, 0 false, -1 none.
int boolean_word(const std::wstring& word) {
  // Keep these words in step with the narrow overload, or the same option would read differently
  // in wide programs.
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
  // The message leaves the word out: it is wide text, and the narrow overload's message is built
  // from narrow strings.
  if (meaning < 0) throw validation_error("invalid bool value");
  value_store = meaning == 1;
}

void validate(any& value_store, const std::vector<std::wstring>& new_tokens, std::wstring*, int) {
  validators::check_first_occurrence(value_store);
  value_store = detail::string_value(validators::get_single_string(new_tokens));
}

std::wstring detail::string_value(const std::wstring& token) { return without_quotes(token); }

// Copies `token` to `narrow` while its characters are ASCII. On false, `narrow` holds the part
// before the first other character, so callers must not use it as the whole token.
bool detail::narrow_ascii(const std::wstring& token, std::string& narrow) {
  narrow.clear();
  narrow.reserve(token.size());
  for (wchar_t character : token) {
    // The test for negative values matters where wchar_t is signed; without it such a character
    // would pass and be cut to a char.
    if (character < 0 || character > 127) return false;
    narrow.push_back(static_cast<char>(character));
  }
  return true;
}

}  // namespace zorvat::argvane
