// Value semantics: the character-width adapters, untyped_value, the
// validators for booleans, strings and the general validator's readers,
// bool_switch, and the composed messages of validation_error and
// invalid_option_value.
#include <cctype>
#include <charconv>
#include <exception>
#include <locale>
#include <memory>
#include <sstream>
#include <system_error>
#include <type_traits>

#include "zorvat/argvane/convert.hpp"
#include "zorvat/argvane/errors.hpp"
#include "zorvat/argvane/types.hpp"
#include "zorvat/argvane/value_semantic.hpp"

namespace zorvat::argvane {

namespace {

// The narrow form of a rejected wide value for an error message.
std::string convert_value(const std::wstring& value) {
  try {
    return to_local_8_bit(value);
  } catch (const std::exception&) {
    return "<unrepresentable unicode string>";
  }
}

std::string invalid_value_message(const std::string& value) {
  return "invalid option value '" + value + "'";
}

// Folds with the single-byte tolower of the current C locale; wide
// characters beyond one byte stay as they are.
char fold_case(char character) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
}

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

// An integer written by a default-formatted stream under the global locale;
// `negative` says whether `bits` are those of a negative long long.
std::string streamed_integer(bool negative, unsigned long long bits) {
  std::ostringstream out;
  if (negative) {
    out << static_cast<long long>(bits);
  } else {
    out << bits;
  }
  if (out.fail()) throw bad_lexical_cast();
  return out.str();
}

// The integer as a default-formatted stream under the global locale writes
// it; without a stream (whose construction costs far more than the digits)
// while that locale is the classic one, which groups no digits.
template <class integer>
std::string integer_text(integer value) {
  if (std::locale() != std::locale::classic()) {
    bool negative = false;
    if constexpr (std::is_signed_v<integer>) negative = value < 0;
    return streamed_integer(negative, static_cast<unsigned long long>(value));
  }
  char digits[24];
  const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, value);
  return std::string(digits, written.ptr);
}

// The digits of a number token with one optional leading '+' removed; null
// when the token cannot start a number (empty, or a sign after the '+').
const char* number_start(const std::string& token) {
  const char* start = token.data();
  const char* end = start + token.size();
  if (start != end && *start == '+') ++start;
  if (start == end) return nullptr;
  if (start != token.data() && (*start == '+' || *start == '-')) return nullptr;
  return start;
}

// from_chars over the whole token: no characters left over, in range.
template <class number>
bool read_whole(const std::string& token, number& result) {
  const char* start = number_start(token);
  if (start == nullptr) return false;
  const char* end = token.data() + token.size();
  const std::from_chars_result outcome = std::from_chars(start, end, result);
  return outcome.ec == std::errc() && outcome.ptr == end;
}

}  // namespace

// ----- value_semantic core -------------------------------------------------

std::string arg("arg");

value_semantic::~value_semantic() = default;

value_semantic_codecvt_helper<char>::~value_semantic_codecvt_helper() = default;

void value_semantic_codecvt_helper<char>::parse(any& value_store,
                                                const std::vector<std::string>& new_tokens,
                                                bool utf8) const {
  if (!utf8) {
    xparse(value_store, new_tokens);
    return;
  }
  std::vector<std::string> local_tokens;
  local_tokens.reserve(new_tokens.size());
  for (const std::string& token : new_tokens)
    local_tokens.push_back(to_local_8_bit(from_utf8(token)));
  xparse(value_store, local_tokens);
}

value_semantic_codecvt_helper<wchar_t>::~value_semantic_codecvt_helper() = default;

void value_semantic_codecvt_helper<wchar_t>::parse(any& value_store,
                                                   const std::vector<std::string>& new_tokens,
                                                   bool utf8) const {
  std::vector<std::wstring> wide_tokens;
  wide_tokens.reserve(new_tokens.size());
  for (const std::string& token : new_tokens)
    wide_tokens.push_back(utf8 ? from_utf8(token) : from_local_8_bit(token));
  xparse(value_store, wide_tokens);
}

std::string untyped_value::name() const { return arg; }

unsigned untyped_value::min_tokens() const { return no_tokens_flag ? 0 : 1; }

unsigned untyped_value::max_tokens() const { return no_tokens_flag ? 0 : 1; }

bool untyped_value::is_composing() const { return false; }

bool untyped_value::apply_default(any&) const { return false; }

void untyped_value::notify(const any&) const {}

void untyped_value::xparse(any& value_store, const std::vector<std::string>& new_tokens) const {
  if (value_store.has_value()) throw multiple_occurrences("multiple_occurrences");
  if (new_tokens.size() > 1) throw multiple_values("multiple_values");
  value_store = new_tokens.empty() ? std::string() : new_tokens.front();
}

// ----- validators ----------------------------------------------------------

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

// ----- readers of the general validator ------------------------------------

bool detail::read_signed(const std::string& token, long long lowest, long long highest,
                         long long& result) {
  return read_whole(token, result) && result >= lowest && result <= highest;
}

bool detail::read_unsigned(const std::string& token, unsigned long long highest,
                           unsigned long long& result) {
  // from_chars takes no sign for unsigned types, so "-1" fails here instead
  // of wrapping round as a stream would.
  return read_whole(token, result) && result <= highest;
}

bool detail::read_floating(const std::string& token, float& result) {
  return read_whole(token, result);
}

bool detail::read_floating(const std::string& token, double& result) {
  return read_whole(token, result);
}

bool detail::read_floating(const std::string& token, long double& result) {
  return read_whole(token, result);
}

bool detail::read_with_stream(const std::string& token, void (*reader)(std::istream&, void*),
                              void* target) {
  if (token.empty()) return false;
  std::istringstream in(token);
  in.imbue(std::locale::classic());
  // Whitespace before the value is refused as whitespace after it is: the
  // whole token is the value.
  in >> std::noskipws;
  reader(in, target);
  return !in.fail() && in.peek() == std::istringstream::traits_type::eof();
}

bool detail::narrow_ascii(const std::wstring& token, std::string& narrow) {
  narrow.clear();
  narrow.reserve(token.size());
  for (wchar_t character : token) {
    if (character < 0 || character > 127) return false;
    narrow.push_back(static_cast<char>(character));
  }
  return true;
}

std::string detail::write_with_stream(void (*writer)(std::ostream&, const void*),
                                      const void* value) {
  std::ostringstream out;
  writer(out, value);
  if (out.fail()) throw bad_lexical_cast();
  return out.str();
}

std::string detail::parameter_name(bool has_default, const std::string& default_text) {
  if (has_default && !default_text.empty()) return arg + " (=" + default_text + ")";
  return arg;
}

std::string detail::write_signed(long long value) { return integer_text(value); }

std::string detail::write_unsigned(unsigned long long value) { return integer_text(value); }

// ----- typed values --------------------------------------------------------

template class typed_value<bool, char>;
template class typed_value<int, char>;
template class typed_value<unsigned, char>;
template class typed_value<double, char>;
template class typed_value<std::string, char>;
template class typed_value<std::vector<std::string>, char>;

typed_value<bool, char>* bool_switch(bool* target) {
  auto switch_value = std::make_unique<typed_value<bool, char>>(target);
  switch_value->set_default(false)->set_no_tokens();
  return switch_value.release();
}

typed_value<bool, char>* bool_switch() { return bool_switch(nullptr); }

// ----- errors with composed messages ---------------------------------------

validation_error::validation_error(const std::string& message) : error(message) {}

validation_error::~validation_error() = default;

// The composed text is made here, once, so that what() only reads and may be
// called any number of times, from any number of threads. The name and the
// text change together or, when composing throws, not at all.
void validation_error::set_option_name(const std::string& name) {
  std::shared_ptr<const std::string> composed;
  if (!name.empty()) {
    composed = std::make_shared<const std::string>("in option '" + name + "': " + error::what());
  }
  error::set_option_name(name);
  composed_message.swap(composed);
}

const char* validation_error::what() const noexcept {
  if (!composed_message) return error::what();
  return composed_message->c_str();
}

invalid_option_value::invalid_option_value(const std::string& value)
    : validation_error(invalid_value_message(value)) {}

invalid_option_value::invalid_option_value(const std::wstring& value)
    : validation_error(invalid_value_message(convert_value(value))) {}

invalid_option_value::~invalid_option_value() = default;

}  // namespace zorvat::argvane
