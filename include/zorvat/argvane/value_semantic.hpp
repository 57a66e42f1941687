// Value semantics: what an option does with its tokens. `value_semantic` is
// the interface the parsers and store() use; `untyped_value` stores its one
// token as a string; `typed_value` (made by value<T>(), wvalue<T>() and
// bool_switch()) converts tokens to a T with the `validate` overloads.
#pragma once

#include <istream>
#include <iterator>
#include <limits>
#include <ostream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "zorvat/argvane/errors.hpp"
#include "zorvat/argvane/export.hpp"
#include "zorvat/argvane/types.hpp"

namespace zorvat::argvane {

// How the tokens of one occurrence of an option become a value. Semantics
// are immutable once built; store() calls parse() once per occurrence,
// apply_default() for absent options, and notify() hands the final value back.
class ARGVANE_API value_semantic {
 public:
  // The parameter name shown after the option in help text.
  virtual std::string name() const = 0;
  // The fewest and the most tokens one occurrence takes.
  virtual unsigned min_tokens() const = 0;
  virtual unsigned max_tokens() const = 0;
  // Whether values of several occurrences and store() calls are merged.
  virtual bool is_composing() const = 0;
  // Fills or extends value_store from the tokens of one occurrence; utf8 says
  // the tokens are UTF-8 rather than the local 8-bit encoding.
  virtual void parse(any& value_store, const std::vector<std::string>& new_tokens,
                     bool utf8) const = 0;
  // Puts the default into an empty value_store; false when there is none.
  virtual bool apply_default(any& value_store) const = 0;
  // Receives the final value once every source is stored.
  virtual void notify(const any& value_store) const = 0;
  virtual ~value_semantic();
};

template <class charT>
class value_semantic_codecvt_helper;

// Base of semantics that work on narrow text: tokens reach xparse in the
// local 8-bit encoding (UTF-8 tokens are converted first).
template <>
class ARGVANE_API value_semantic_codecvt_helper<char> : public value_semantic {
 public:
  void parse(any& value_store, const std::vector<std::string>& new_tokens,
             bool utf8) const override;
  ~value_semantic_codecvt_helper() override;

 protected:
  virtual void xparse(any& value_store, const std::vector<std::string>& new_tokens) const = 0;
};

// Base of semantics that work on wide text: tokens reach xparse as wide
// strings, decoded from UTF-8 or from the local 8-bit encoding.
template <>
class ARGVANE_API value_semantic_codecvt_helper<wchar_t> : public value_semantic {
 public:
  void parse(any& value_store, const std::vector<std::string>& new_tokens,
             bool utf8) const override;
  ~value_semantic_codecvt_helper() override;

 protected:
  virtual void xparse(any& value_store, const std::vector<std::wstring>& new_tokens) const = 0;
};

// The parameter name the library's semantics report in help text; "arg"
// until the program assigns another text. Read at every call of name().
ARGVANE_API extern std::string arg;

// A semantic without a value type: stores its token (or "" when it takes
// none) as a std::string. Takes no token when built with true, else one.
class ARGVANE_API untyped_value : public value_semantic_codecvt_helper<char> {
 public:
  explicit untyped_value(bool zero_tokens = false) : no_tokens_flag(zero_tokens) {}

  std::string name() const override;
  unsigned min_tokens() const override;
  unsigned max_tokens() const override;
  bool is_composing() const override;
  bool apply_default(any& value_store) const override;
  void notify(const any& value_store) const override;

 protected:
  // Throws multiple_occurrences when value_store already holds a value,
  // then multiple_values for more than one token.
  void xparse(any& value_store, const std::vector<std::string>& new_tokens) const override;

 private:
  bool no_tokens_flag;
};

// ---------------------------------------------------------------------------
// Validators: validate(holder, tokens, T*, int) turns the tokens of one
// occurrence into a T. The int in the last position makes the library's own
// overloads (and those a program writes for its types) win over the general
// template further below, which takes a long there.

namespace validators {

// Throws multiple_occurrences when value_store already holds a value.
ARGVANE_API void check_first_occurrence(const any& value_store);

// The one token of an occurrence. Throws validation_error "multiple values
// not allowed" for more than one token; for none, returns an empty string
// when allow_empty is set, else throws "at least one value required". The
// narrow and wide instances are built into the library, each with its own
// lasting empty string; call them with or without the template argument:
// get_single_string(tokens) or get_single_string<wchar_t>(wide_tokens, true).
template <class charT>
const std::basic_string<charT>& get_single_string(
    const std::vector<std::basic_string<charT>>& new_tokens, bool allow_empty = false);

extern template ARGVANE_API const std::string& get_single_string<char>(
    const std::vector<std::string>& new_tokens, bool allow_empty);
extern template ARGVANE_API const std::wstring& get_single_string<wchar_t>(
    const std::vector<std::wstring>& new_tokens, bool allow_empty);

}  // namespace validators

// A boolean from zero or one token, compared after folding to lower case:
// none, "", "on", "yes", "1", "true" give true; "off", "no", "0", "false"
// give false. Any other word throws validation_error: narrow
// "'<word>' doesn't look like a bool value.", wide "invalid bool value".
ARGVANE_API void validate(any& value_store, const std::vector<std::string>& new_tokens, bool*, int);
ARGVANE_API void validate(any& value_store, const std::vector<std::wstring>& new_tokens, bool*,
                          int);

// A string from exactly one token, spaces kept; one matching pair of
// enclosing apostrophes or double quotes is removed ("'a b'" -> "a b").
ARGVANE_API void validate(any& value_store, const std::vector<std::string>& new_tokens,
                          std::string*, int);
ARGVANE_API void validate(any& value_store, const std::vector<std::wstring>& new_tokens,
                          std::wstring*, int);

namespace detail {

// A typed value's name(): arg, or "arg (=<default_text>)" when it has a
// default whose text is not empty.
ARGVANE_API std::string parameter_name(bool has_default, const std::string& default_text);

// What the string validators store for a token: the token without one
// matching pair of enclosing apostrophes or double quotes.
ARGVANE_API std::string string_value(const std::string& token);
ARGVANE_API std::wstring string_value(const std::wstring& token);

// Whole-token readers for the general validator. Each returns false, leaving
// `result` unspecified, unless the entire token is one value in range: no
// leading or trailing space, no characters left over, not empty. Numbers are
// decimal and read independently of any locale; a single leading '+' is
// accepted, a '-' only for signed and floating types.
ARGVANE_API bool read_signed(const std::string& token, long long lowest, long long highest,
                             long long& result);
ARGVANE_API bool read_unsigned(const std::string& token, unsigned long long highest,
                               unsigned long long& result);
ARGVANE_API bool read_floating(const std::string& token, float& result);
ARGVANE_API bool read_floating(const std::string& token, double& result);
ARGVANE_API bool read_floating(const std::string& token, long double& result);

// Reads `token` with `reader` from a classic-locale narrow string stream that
// skips no whitespace (std::noskipws) into `target`; true when the read
// succeeded and consumed the whole token.
ARGVANE_API bool read_with_stream(const std::string& token, void (*reader)(std::istream&, void*),
                                  void* target);

// The narrow form of a wide token when all its characters are ASCII.
ARGVANE_API bool narrow_ascii(const std::wstring& token, std::string& narrow);

template <class T, class = void>
struct is_readable : std::false_type {};
template <class T>
struct is_readable<T, std::void_t<decltype(std::declval<std::istream&>() >> std::declval<T&>())>>
    : std::true_type {};

template <class T, class = void>
struct is_writable : std::false_type {};
template <class T>
struct is_writable<T,
                   std::void_t<decltype(std::declval<std::ostream&>() << std::declval<const T&>())>>
    : std::true_type {};

// Arithmetic types read as numbers, signed char and unsigned char as small
// integers too; `char` is one character, read through a stream.
template <class T>
inline constexpr bool is_number_v =
    std::is_arithmetic_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>;

template <class T>
void read_value(std::istream& in, void* target) {
  in >> *static_cast<T*>(target);
}

template <class T>
bool read_token(const std::string& token, T& result) {
  if constexpr (std::is_floating_point_v<T>) {
    return read_floating(token, result);
  } else if constexpr (is_number_v<T> && std::is_signed_v<T>) {
    long long number = 0;
    if (!read_signed(token, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), number))
      return false;
    result = static_cast<T>(number);
    return true;
  } else if constexpr (is_number_v<T>) {
    unsigned long long number = 0;
    if (!read_unsigned(token, std::numeric_limits<T>::max(), number)) return false;
    result = static_cast<T>(number);
    return true;
  } else {
    return read_with_stream(token, &read_value<T>, &result);
  }
}

template <class T>
bool read_token(const std::wstring& token, T& result) {
  std::string narrow;
  return narrow_ascii(token, narrow) && read_token(narrow, result);
}

}  // namespace detail

// The general validator, for every type a narrow stream can read (numbers,
// `char`, and program types with an operator>> for std::istream). Takes
// exactly one token, which must be one whole value of T: "12x", "1.5" for an
// int, "", "70000" for a short and "-1" for an unsigned all throw
// invalid_option_value with the token, as do " 5" and "5 ". Numbers are
// decimal and independent of the locale; other types are read with their
// operator>> from a stream that skips no whitespace, so " fast" and "fast "
// are refused alike. Wide tokens must be ASCII. A second occurrence throws
// multiple_occurrences.
template <class T, class charT, std::enable_if_t<detail::is_readable<T>::value, int> = 0>
void validate(any& value_store, const std::vector<std::basic_string<charT>>& new_tokens, T*, long) {
  validators::check_first_occurrence(value_store);
  const std::basic_string<charT>& token = validators::get_single_string(new_tokens);
  T result{};
  if (!detail::read_token(token, result)) throw invalid_option_value(token);
  value_store = result;
}

// A list value: every token adds one element, each converted like a single
// value of T. Repeated occurrences and later store() calls extend the list
// already held, so a composing list gathers every occurrence of every
// source. When a token is rejected the held list stays as it was.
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

namespace detail {

// lexical_cast of one value (which may throw bad_lexical_cast), except that
// signed char and unsigned char (int8_t, uint8_t), whose tokens are read as
// numbers, are written as numbers too rather than as characters.
template <class T>
std::string value_text(const T& value) {
  if constexpr (std::is_same_v<T, signed char> || std::is_same_v<T, unsigned char>) {
    return lexical_cast(static_cast<int>(value));
  } else {
    return lexical_cast(value);
  }
}

// The text a default value is shown with in help: value_text of the value,
// or "" for a type that a stream cannot write.
template <class T>
std::string default_text_of(const T& value) {
  if constexpr (is_writable<T>::value) {
    return value_text(value);
  } else {
    return std::string();
  }
}

// A list default is shown as its elements separated by "," ("a,b"); an
// empty list, or one whose elements a stream cannot write, shows nothing.
template <class T>
std::string default_text_of(const std::vector<T>& values) {
  std::string text;
  if constexpr (is_writable<T>::value) {
    const char* separator = "";
    for (const T& element : values) {
      text += separator;
      text += value_text(element);
      separator = ",";
    }
  }
  return text;
}

}  // namespace detail

// The semantic of an option whose value is a T, read from tokens of type
// charT by validate(). Build one with value<T>() or wvalue<T>() (or
// bool_switch()), configure it with the chained setters, and hand it to an
// option description, which owns it from then on.
template <class T, class charT = char>
class typed_value : public value_semantic_codecvt_helper<charT> {
 public:
  // `target` (null allowed) is the variable notify() writes.
  explicit typed_value(T* target) : target_variable(target) {}

  // The value store() applies when the option is absent; shown in help as
  // "arg (=<value>)". Throws bad_lexical_cast when the value cannot be
  // written; the default is set even then, only its text stays unchanged.
  typed_value* set_default(const T& value);
  // Values of several occurrences and store() calls are merged.
  typed_value* set_composing();
  // One occurrence may take up to 32000 tokens.
  typed_value* set_many_tokens();
  // One occurrence takes no token.
  typed_value* set_no_tokens();
  // `callback` receives the final value in notify(), after the variable.
  typed_value* set_notify_callback(function1<void, const T&> callback);

  std::string name() const override;
  unsigned min_tokens() const override;
  unsigned max_tokens() const override;
  bool is_composing() const override;
  bool apply_default(any& value_store) const override;
  // Writes the variable, then calls the callback, with the T held by
  // value_store; a value_store that is empty or holds another type is ignored.
  void notify(const any& value_store) const override;

 protected:
  void xparse(any& value_store,
              const std::vector<std::basic_string<charT>>& new_tokens) const override;

 private:
  T* target_variable;
  any default_any;
  std::string default_text;
  bool composing_flag = false;
  bool many_tokens_flag = false;
  bool no_tokens_flag = false;
  function1<void, const T&> notify_callback;
};

template <class T, class charT>
typed_value<T, charT>* typed_value<T, charT>::set_default(const T& value) {
  default_any = value;
  default_text = detail::default_text_of(value);
  return this;
}

template <class T, class charT>
typed_value<T, charT>* typed_value<T, charT>::set_composing() {
  composing_flag = true;
  return this;
}

template <class T, class charT>
typed_value<T, charT>* typed_value<T, charT>::set_many_tokens() {
  many_tokens_flag = true;
  return this;
}

template <class T, class charT>
typed_value<T, charT>* typed_value<T, charT>::set_no_tokens() {
  no_tokens_flag = true;
  return this;
}

template <class T, class charT>
typed_value<T, charT>* typed_value<T, charT>::set_notify_callback(
    function1<void, const T&> callback) {
  notify_callback = std::move(callback);
  return this;
}

template <class T, class charT>
std::string typed_value<T, charT>::name() const {
  return detail::parameter_name(default_any.has_value(), default_text);
}

template <class T, class charT>
unsigned typed_value<T, charT>::min_tokens() const {
  return no_tokens_flag ? 0 : 1;
}

template <class T, class charT>
unsigned typed_value<T, charT>::max_tokens() const {
  if (many_tokens_flag) return 32000;
  return no_tokens_flag ? 0 : 1;
}

template <class T, class charT>
bool typed_value<T, charT>::is_composing() const {
  return composing_flag;
}

template <class T, class charT>
bool typed_value<T, charT>::apply_default(any& value_store) const {
  if (!default_any.has_value()) return false;
  value_store = default_any;
  return true;
}

template <class T, class charT>
void typed_value<T, charT>::notify(const any& value_store) const {
  const T* final_value = std::any_cast<T>(&value_store);
  if (final_value == nullptr) return;
  if (target_variable != nullptr) *target_variable = *final_value;
  if (notify_callback) notify_callback(*final_value);
}

template <class T, class charT>
void typed_value<T, charT>::xparse(any& value_store,
                                   const std::vector<std::basic_string<charT>>& new_tokens) const {
  validate(value_store, new_tokens, static_cast<T*>(nullptr), 0);
}

// The library's own instances: bool_switch() returns the first, and the
// others, the value types programs use most, are built into the library so
// that a program's own compile does not have to instantiate them.
extern template class ARGVANE_API typed_value<bool, char>;
extern template class ARGVANE_API typed_value<int, char>;
extern template class ARGVANE_API typed_value<unsigned, char>;
extern template class ARGVANE_API typed_value<double, char>;
extern template class ARGVANE_API typed_value<std::string, char>;
extern template class ARGVANE_API typed_value<std::vector<std::string>, char>;

// A new semantic for a T read from narrow tokens; `target` (null allowed)
// receives the final value in notify().
template <class T>
typed_value<T, char>* value(T* target = nullptr) {
  return new typed_value<T, char>(target);
}

// A new semantic for a T read from wide tokens (converted from UTF-8 or the
// local 8-bit encoding before validate() sees them).
template <class T>
typed_value<T, wchar_t>* wvalue(T* target = nullptr) {
  return new typed_value<T, wchar_t>(target);
}

// A switch: takes no token, is true when given and false by default, and
// writes `target` (null allowed) in notify(). A configuration line may still
// give it one boolean word ("off").
ARGVANE_API typed_value<bool, char>* bool_switch(bool* target);
ARGVANE_API typed_value<bool, char>* bool_switch();

}  // namespace zorvat::argvane
