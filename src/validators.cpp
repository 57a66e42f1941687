// The validators built into the library: the checks every validator
// shares, and the validate() overloads for booleans and strings, narrow and
// wide.
#include <cctype>
#include <string>
#include <vector>

#include "text_helpers.hpp"
#include "zorvat/argvane/errors.hpp"
#include "zorvat/argvane/validators.hpp"

namespace zorvat::argvane {

namespace {

// Folds with the single-byte tolower of the current C locale; wide
// characters beyond one byte stay as they are.
char fold_case(char character) { return detail::lower_in_c_locale(character); }

wchar_t fold_case(wchar_t character) {
  if (character < 0 || character > 255) return character;
  return static_cast<wchar_t>(std::tolower(static_cast<int>(character)));
}

template <class charT>
std::basic_string<charT> folded(std::basic_string<charT> text) {
  for (charT& character : text) character = fold_case(character);
  return text;
}

// Which boolean a folded word names: 1 true, 0 false, -1 none.
int boolean_word(const std::string& word) {
  if (word.empty() || word == "on" || word == "yes" || word == "1" || word == "true") return 1;
  if (word == "off" || word == "no" || word == "0" || word == "false") return 0;
  return -1;
}

int boolean_word(const std::wstring& word) {
  if (word.empty() || word == L"on" || word == L"yes" || word == L"1" || word == L"true") return 1;
  if (word == L"off" || word == L"no" || word == L"0" || word == L"false") return 0;
  return -1;
}

// `text` without one matching pair of enclosing apostrophes or double
// quotes, made in one copy.
template <class charT>
std::basic_string<charT> without_quotes(const std::basic_string<charT>& text) {
  if (text.empty()) return text;
  const charT first = text.front();
  const bool quoted = (first == charT('\'') || first == charT('"')) && text.back() == first;
  if (!quoted) return text;
  if (text.size() == 1) return std::basic_string<charT>();
  return text.substr(1, text.size() - 2);
}

}  // namespace

void validators::check_first_occurrence(const any& value_store) {
  if (value_store.has_value()) throw multiple_occurrences("multiple_occurrences");
}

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

template const std::string& validators::get_single_string<char>(
    const std::vector<std::string>& new_tokens, bool allow_empty);
template const std::wstring& validators::get_single_string<wchar_t>(
    const std::vector<std::wstring>& new_tokens, bool allow_empty);

void validate(any& value_store, const std::vector<std::string>& new_tokens, bool*, int) {
  validators::check_first_occurrence(value_store);
  const std::string word = folded(validators::get_single_string(new_tokens, true));
  const int meaning = boolean_word(word);
  if (meaning < 0) throw validation_error("'" + word + "' doesn't look like a bool value.");
  value_store = meaning == 1;
}

void validate(any& value_store, const std::vector<std::wstring>& new_tokens, bool*, int) {
  validators::check_first_occurrence(value_store);
  const std::wstring word = folded(validators::get_single_string(new_tokens, true));
  const int meaning = boolean_word(word);
  if (meaning < 0) throw validation_error("invalid bool value");
  value_store = meaning == 1;
}

void validate(any& value_store, const std::vector<std::string>& new_tokens, std::string*, int) {
  validators::check_first_occurrence(value_store);
  value_store = detail::string_value(validators::get_single_string(new_tokens));
}

void validate(any& value_store, const std::vector<std::wstring>& new_tokens, std::wstring*, int) {
  validators::check_first_occurrence(value_store);
  value_store = detail::string_value(validators::get_single_string(new_tokens));
}

std::string detail::string_value(const std::string& token) { return without_quotes(token); }

std::wstring detail::string_value(const std::wstring& token) { return without_quotes(token); }
}  // namespace zorvat::argvane
