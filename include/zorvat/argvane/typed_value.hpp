/// \file
/// Typed values: `typed_value<T, charT>`, the semantic of an option whose
/// value is a T read from tokens by validate(), with its chained setters (a
/// default, composing, token counts, a callback, the constraints: required,
/// a value name, an implicit value, choices, a range, needs and excludes, and
/// the rules of names and occurrences: last wins, a delimiter, negation,
/// aliases, deprecation, named choices), and the factories value<T>(),
/// wvalue<T>(), bool_switch() and count_switch(). T may also be a
/// std::optional or a std::map of KEY=VALUE entries. The library builds the
/// instances for the value types programs use most (bool, int, unsigned,
/// double, std::string and a list of them), so that a program's own compile
/// need not.
#pragma once

#include <algorithm>
#include <any>
#include <cstddef>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "zorvat/argvane/detail/typed_value_support.hpp"
#include "zorvat/argvane/detail/value_declaration.hpp"
#include "zorvat/argvane/detail/value_writer.hpp"
#include "zorvat/argvane/errors.hpp"
#include "zorvat/argvane/export.hpp"
#include "zorvat/argvane/token_list.hpp"
#include "zorvat/argvane/types.hpp"
#include "zorvat/argvane/validators.hpp"
#include "zorvat/argvane/value_semantic.hpp"

namespace zorvat::argvane {

template <class T, class charT>
class typed_value;

/// \cond internal
namespace detail {

/// Whether a validate() overload reads a T from tokens of type charT.
template <class T, class charT, class = void>
struct has_validator : std::false_type {};
template <class T, class charT>
struct has_validator<
    T, charT,
    std::void_t<decltype(validate(std::declval<any&>(),
                                  std::declval<const std::vector<std::basic_string<charT>>&>(),
                                  static_cast<T*>(nullptr), 0))>> : std::true_type {};

/// Whether choices() of a typed_value<T> takes names paired with values of
/// type Element: Element is T's element type, and T is no map.
template <class T, class Element>
inline constexpr bool takes_named_choices =
    std::is_same_v<Element, typename list_traits<T>::element> && !list_traits<T>::is_map;

}  // namespace detail
/// \endcond

/// A counter: takes no token, may be given any number of times, within one
/// source (-vvv, -v -v) and in several sources, and counts how often it was
/// given (default 0); writes `target` (null allowed) in notify(). A
/// configuration line or variable gives one boolean word: a true word counts
/// 1, a false word 0, any other word is rejected as the bool validator
/// rejects it.
ARGVANE_API typed_value<unsigned, char>* count_switch(unsigned* target = nullptr);

/// The semantic of an option whose value is a T, read from tokens of type
/// charT by validate(). Build one with value<T>() or wvalue<T>() (or
/// bool_switch(), count_switch()), configure it with the chained setters, and
/// hand it to an option description, which owns it from then on.
///
/// T is read by its validate() overload (operator>> for most types); a
/// std::optional<E> holds an E once given, a std::map<std::string, V> gathers
/// KEY=VALUE entries, and an enum without a validator is read through named
/// choices.
///
/// The constraints (required, choices, range, needs, excludes) change nothing
/// for a program that does not set them. choices and range check every value
/// read from tokens (every element of a list) and reject it with a
/// validation_error, which store() names the option in; required, needs and
/// excludes are checked by notify(), before it writes any variable, where
/// "given" means set by a source other than a default.
template <class T, class charT = char>
class typed_value : public value_semantic_codecvt_helper<charT>, public detail::value_writer {
 public:
  /// The element type of a list, the mapped type of a map, the value type of
  /// an optional, else T: what choices and range are about.
  using element_type = typename detail::list_traits<T>::element;

  static_assert(detail::has_validator<element_type, charT>::value || std::is_enum_v<element_type>,
                "typed_value<T> reads T with validate(): give T an operator>> or a validate() "
                "overload; an enum may name its values with choices() instead");

  /// `target` (null allowed) is the variable notify() writes.
  explicit typed_value(T* target) : target_variable(target) {
    declared.is_list = detail::list_traits<T>::is_list;
    declared.is_number = detail::is_number_v<element_type>;
  }

  /// The value store() applies when the option is absent; shown in help as
  /// "arg (=<value>)". Throws bad_lexical_cast when the value cannot be
  /// written; the default is set even then, only its text stays unchanged.
  typed_value* set_default(const T& value);
  /// Values of several occurrences and store() calls are merged.
  typed_value* set_composing();
  /// One occurrence may take up to 32000 tokens.
  typed_value* set_many_tokens();
  /// One occurrence takes no token.
  typed_value* set_no_tokens();
  /// `callback` receives the final value in notify(), after the variable.
  typed_value* set_notify_callback(function1<void, const T&> callback);

  /// The option must be given by a source other than a default: notify()
  /// throws required_option "missing required option '--NAME'" otherwise.
  typed_value* required();
  /// The parameter name help and usage show in place of `arg`
  /// ("-m [ --max-count ] NUM").
  typed_value* value_name(const std::string& text);
  /// The option may be given without a value and then takes `value`. Only a
  /// value attached to the option's own token is read (--color=always,
  /// -calways); a following token is never taken (--color file.txt leaves
  /// file.txt to the positional arguments). Help shows "[=NAME]" and
  /// " (alone: TEXT)", TEXT being `value` as operator<< writes it (as
  /// set_default does, which may throw bad_lexical_cast) or `text`.
  typed_value* implicit_value(const T& value);
  /// As implicit_value(value), with `text` shown in help for the value.
  typed_value* implicit_value(const T& value, const std::string& text);
  /// Only these values are accepted (for a list, as its elements); any other
  /// throws validation_error "invalid option value 'sometimes' (expected one
  /// of: never, always, auto)", the values as operator<< writes them. Help
  /// shows "{never|always|auto}" when no value name is set. An empty list
  /// accepts every value again.
  typed_value* choices(std::vector<element_type> allowed);
  /// For numbers (and lists of numbers): a value outside [low, high] throws
  /// validation_error "value 120 out of range [1, 100]". Throws error
  /// "typed_value::range: low above high" when high < low.
  template <class Element = element_type, std::enable_if_t<detail::is_number_v<Element>, int> = 0>
  typed_value* range(const element_type& low, const element_type& high);
  /// When this option is given, the option `other` (its long name, or "-x"
  /// for one with only a short name) must be given too: notify() throws
  /// missing_dependency "option '--key' needs option '--cert'" otherwise.
  typed_value* needs(const std::string& other);
  /// This option and the option `other` must not both be given: notify()
  /// throws option_conflict "options '--quiet' and '--verbose' cannot be used
  /// together", the two in declaration order.
  typed_value* excludes(const std::string& other);
  /// The environment variable that gives this option its value (its name as
  /// the environment spells it, "APP_LEVEL"); only recorded here, for
  /// parse_environment(options) to read.
  typed_value* env(const std::string& variable);
  /// What a shell completion completes this option's value with, in place of
  /// what the value type suggests.
  typed_value* value_hint(value_kind kind);
  /// Leaves the option out of the help text and out of the option part of
  /// usage(); it is parsed, stored and completed as before, and a positional
  /// name it receives is still shown by usage().
  typed_value* hidden();

  /// For a value that is not a list or a map: given again in the same
  /// store() call, the last occurrence wins (its value and its origin)
  /// instead of throwing multiple_occurrences: "--level 1 --level 2" stores
  /// 2. An earlier store() call (source) still wins over a later one.
  template <class Value = T, std::enable_if_t<!detail::list_traits<Value>::is_list, int> = 0>
  typed_value* set_last_wins();
  /// For a list or a map: every token is split at `separator` (an ASCII
  /// character) before it is converted: "a,b" gives the elements a and b,
  /// "a,,b" an empty element between them. With set_composing() and
  /// set_many_tokens() as without. write_config writes such a list one
  /// element per line.
  template <class Value = T, std::enable_if_t<detail::list_traits<Value>::is_list, int> = 0>
  typed_value* set_delimiter(char separator);
  /// For bool_switch() and value<bool>(): "--no-NAME" (and "--no-ALIAS" for
  /// each alias) is declared too, found exactly and by prefix on the command
  /// line, and stores false; it takes no value ("--no-NAME=1" is the error
  /// "extra parameter in 'no-NAME'"). "--NAME --no-NAME" is a second
  /// occurrence, as "--NAME --NAME" is. Help shows "--[no-]NAME", usage
  /// "[--[no-]NAME]", completion offers both names; a configuration file and
  /// the environment give NAME a boolean word. A declared option that is
  /// named "no-NAME" itself takes that name: the negation is then not found
  /// by it. The option needs a long name: add_options() throws error "option
  /// '-v' cannot be negated without a long name" otherwise.
  template <class Value = T, std::enable_if_t<std::is_same_v<Value, bool>, int> = 0>
  typed_value* negatable();
  /// Another long name of the option, found exactly and by prefix like its
  /// long name, on the command line, in configuration files and in the
  /// environment; its records and the map entry carry the option's own key.
  /// Left out of help and usage, offered by completion. Throws error
  /// "typed_value::alias: 'NAME' is not a long name" for a name that is
  /// empty or begins with '-'.
  typed_value* alias(const std::string& long_name);
  /// The option still works, but help, usage and completion leave it out,
  /// and a store() call that stores a record of it adds, once, the warning
  /// "option '--NAME' is deprecated: ADVICE (ORIGIN)" to
  /// variables_map::warnings() (ORIGIN: where its first record came from).
  typed_value* deprecated(const std::string& advice);
  /// Named choices, for enums (which then need no operator>>) and other
  /// values that have names: a token must be one of the names, and the value
  /// (the element of a list, the value of an optional) is the one paired
  /// with it; another token throws the validation_error of choices()
  /// "invalid option value 'quick' (expected one of: fast, slow)". Help
  /// shows "{fast|slow}" when no value name is set, usage and completion use
  /// the names in the order given, a default is shown and written by its
  /// name (the first name paired with it). Not for maps. An empty list
  /// accepts every value again.
  template <class Element = element_type,
            std::enable_if_t<detail::takes_named_choices<T, Element>, int> = 0>
  typed_value* choices(std::vector<std::pair<std::string, Element>> named);

  std::string name() const override;
  unsigned min_tokens() const override;
  unsigned max_tokens() const override;
  bool is_composing() const override;
  bool apply_default(any& value_store) const override;
  /// Writes the variable, then calls the callback, with the T held by
  /// value_store; a value_store that is empty or holds another type is ignored.
  void notify(const any& value_store) const override;
  /// As parse(). A std::string or a list of them, read from narrow tokens
  /// that need no conversion, with no choices, no implicit value and no
  /// delimiter, takes the tokens into the value (quotes removed as
  /// validate() removes them) instead of copying them; a class derived from
  /// such a typed value may read its tokens its own way, and they go through
  /// parse() for it.
  void parse_tokens(any& value_store, token_list& new_tokens, bool utf8) const override;
  /// True for a list of strings whose tokens parse_tokens() takes: every
  /// token becomes one element, and none is rejected. False otherwise.
  bool joins_occurrences(bool utf8) const override;
  const detail::value_declaration* declaration() const override;
  /// Appends the T held by value_store as write_config writes it: one text,
  /// or one per element of a list (KEY=VALUE per entry of a map, none for an
  /// empty optional), as operator<< writes it, or the names of named
  /// choices; false when value_store holds no T or it cannot be written.
  bool write_texts(const any& value_store, std::vector<std::string>& texts) const override;

 protected:
  /// Converts the tokens with validate() for T.
  void xparse(any& value_store,
              const std::vector<std::basic_string<charT>>& new_tokens) const override;

 private:
  friend typed_value<unsigned, char>* count_switch(unsigned* target);

  /// The implicit value for an occurrence without a token.
  void take_implicit_value(any& value_store) const;
  /// The tokens of one occurrence, split at the delimiter already: named
  /// choices, or validate() with the choices and the range.
  void parse_pieces(any& value_store, const std::vector<std::basic_string<charT>>& tokens) const;
  /// validate() for T; a T that no validator reads (an enum) rejects every
  /// token.
  void validate_tokens(any& value_store, const std::vector<std::basic_string<charT>>& tokens) const;
  /// validate(), then the choices and the range for every value it read; a
  /// rejected value is taken back (a list keeps the elements it held).
  void validate_and_check(any& value_store,
                          const std::vector<std::basic_string<charT>>& new_tokens) const;
  void check_value(const element_type& value, const std::string& token) const;
  /// Each token one of the named choices, its value paired with it.
  void take_named(any& value_store, const std::vector<std::basic_string<charT>>& tokens) const;
  /// The names of the values `value` holds, appended to `names`; false
  /// (nothing appended) when one has no name.
  bool append_names(const T& value, std::vector<std::string>& names) const;
  /// The text help shows for `value` of named choices: its names, else (a
  /// value without a name) what operator<< writes.
  std::string shown_text(const T& value) const;

  T* target_variable;
  any default_any;
  std::string default_text;
  bool composing_flag = false;
  bool many_tokens_flag = false;
  bool no_tokens_flag = false;
  function1<void, const T&> notify_callback;
  detail::value_declaration declared;
  any implicit_any;
  std::vector<element_type> allowed_values;
  std::optional<std::pair<element_type, element_type>> bounds;
  std::pair<std::string, std::string> bound_texts;
};

/// \cond internal
namespace detail {

/// Whether a typed_value<T, charT> is one of the library's string semantics,
/// which take the tokens they are given.
template <class T, class charT>
inline constexpr bool is_string_value_v = std::is_same_v<charT, char> &&
                                          (std::is_same_v<T, std::string> ||
                                           std::is_same_v<T, std::vector<std::string>>);

///@{
/// parse_tokens() of the string semantics: the tokens themselves become the
/// value, as validate() makes it from copies, when they need no conversion,
/// the semantic has no choices, no implicit value and no delimiter, and it is
/// not of a class derived from typed_value (which may read its tokens its own
/// way); otherwise, and where validate() throws, value_semantic::parse_tokens().
ARGVANE_API void parse_string_tokens(const typed_value<std::string, char>& semantic,
                                     any& value_store, token_list& new_tokens, bool utf8);
ARGVANE_API void parse_string_tokens(const typed_value<std::vector<std::string>, char>& semantic,
                                     any& value_store, token_list& new_tokens, bool utf8);
///@}
/// joins_occurrences() of a list of strings: whether parse_string_tokens()
/// takes its tokens.
ARGVANE_API bool joins_string_tokens(const typed_value<std::vector<std::string>, char>& semantic,
                                     bool utf8);

}  // namespace detail
/// \endcond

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
typed_value<T, charT>* typed_value<T, charT>::required() {
  declared.required = true;
  return this;
}

template <class T, class charT>
typed_value<T, charT>* typed_value<T, charT>::value_name(const std::string& text) {
  declared.value_name = text;
  return this;
}

template <class T, class charT>
typed_value<T, charT>* typed_value<T, charT>::hidden() {
  declared.is_hidden = true;
  return this;
}

template <class T, class charT>
typed_value<T, charT>* typed_value<T, charT>::implicit_value(const T& value) {
  implicit_any = value;
  declared.has_implicit_value = true;
  declared.implicit_text = detail::default_text_of(value);
  if (declared.has_named_choices) declared.implicit_text = shown_text(value);
  return this;
}

template <class T, class charT>
typed_value<T, charT>* typed_value<T, charT>::implicit_value(const T& value,
                                                             const std::string& text) {
  implicit_any = value;
  declared.has_implicit_value = true;
  declared.implicit_text = text;
  return this;
}

template <class T, class charT>
typed_value<T, charT>* typed_value<T, charT>::choices(std::vector<element_type> allowed) {
  static_assert(detail::is_equality_comparable<element_type>::value,
                "choices() compares values with operator==");
  static_assert(detail::is_writable<element_type>::value,
                "choices() writes the values with operator<<");
  std::vector<std::string> texts;
  texts.reserve(allowed.size());
  for (const auto& value : allowed) texts.push_back(detail::value_text(value));
  allowed_values = std::move(allowed);
  declared.choice_texts = std::move(texts);
  declared.has_named_choices = false;
  return this;
}

/// \cond internal
template <class T, class charT>
template <class Element, std::enable_if_t<detail::takes_named_choices<T, Element>, int>>
typed_value<T, charT>* typed_value<T, charT>::choices(
    std::vector<std::pair<std::string, Element>> named) {
  std::vector<std::string> names;
  std::vector<element_type> values;
  names.reserve(named.size());
  values.reserve(named.size());
  for (auto& [name, value] : named) {
    names.push_back(std::move(name));
    values.push_back(std::move(value));
  }
  allowed_values = std::move(values);
  declared.choice_texts = std::move(names);
  declared.has_named_choices = !declared.choice_texts.empty();
  // An implicit value shown by operator<< is shown by its name from now on;
  // a text given for it stays.
  const T* implicit = std::any_cast<T>(&implicit_any);
  if (implicit != nullptr && declared.implicit_text == detail::default_text_of(*implicit)) {
    declared.implicit_text = shown_text(*implicit);
  }
  return this;
}

template <class T, class charT>
template <class Value, std::enable_if_t<!detail::list_traits<Value>::is_list, int>>
typed_value<T, charT>* typed_value<T, charT>::set_last_wins() {
  declared.last_wins = true;
  return this;
}

template <class T, class charT>
template <class Value, std::enable_if_t<detail::list_traits<Value>::is_list, int>>
typed_value<T, charT>* typed_value<T, charT>::set_delimiter(char separator) {
  declared.delimiter = separator;
  return this;
}

template <class T, class charT>
template <class Value, std::enable_if_t<std::is_same_v<Value, bool>, int>>
typed_value<T, charT>* typed_value<T, charT>::negatable() {
  declared.is_negatable = true;
  return this;
}
/// \endcond

template <class T, class charT>
typed_value<T, charT>* typed_value<T, charT>::alias(const std::string& long_name) {
  if (long_name.empty() || long_name.front() == '-') detail::reject_alias(long_name);
  declared.add_alias(long_name);
  return this;
}

template <class T, class charT>
typed_value<T, charT>* typed_value<T, charT>::deprecated(const std::string& advice) {
  declared.is_deprecated = true;
  declared.set_deprecation_advice(advice);
  return this;
}

/// \cond internal
template <class T, class charT>
template <class Element, std::enable_if_t<detail::is_number_v<Element>, int>>
typed_value<T, charT>* typed_value<T, charT>::range(const element_type& low,
                                                    const element_type& high) {
  if (high < low) detail::reject_bounds();
  bound_texts = {detail::value_text(low), detail::value_text(high)};
  bounds.emplace(low, high);
  return this;
}
/// \endcond

template <class T, class charT>
typed_value<T, charT>* typed_value<T, charT>::needs(const std::string& other) {
  declared.needed_options.push_back(other);
  return this;
}

template <class T, class charT>
typed_value<T, charT>* typed_value<T, charT>::excludes(const std::string& other) {
  declared.excluded_options.push_back(other);
  return this;
}

template <class T, class charT>
typed_value<T, charT>* typed_value<T, charT>::env(const std::string& variable) {
  declared.environment_variable = variable;
  return this;
}

template <class T, class charT>
typed_value<T, charT>* typed_value<T, charT>::value_hint(value_kind kind) {
  declared.value_hint = kind;
  return this;
}

// The default of named choices is shown by its name.
template <class T, class charT>
std::string typed_value<T, charT>::name() const {
  const T* held = declared.has_named_choices ? std::any_cast<T>(&default_any) : nullptr;
  if (held != nullptr) return detail::parameter_name(declared, true, shown_text(*held));
  return detail::parameter_name(declared, default_any.has_value(), default_text);
}

template <class T, class charT>
unsigned typed_value<T, charT>::min_tokens() const {
  return no_tokens_flag || declared.has_implicit_value ? 0 : 1;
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
void typed_value<T, charT>::parse_tokens(any& value_store, token_list& new_tokens,
                                         bool utf8) const {
  if constexpr (detail::is_string_value_v<T, charT>) {
    detail::parse_string_tokens(*this, value_store, new_tokens, utf8);
  } else {
    value_semantic::parse_tokens(value_store, new_tokens, utf8);
  }
}

template <class T, class charT>
bool typed_value<T, charT>::joins_occurrences(bool utf8) const {
  if constexpr (detail::is_string_value_v<T, charT> && detail::list_traits<T>::is_list) {
    return detail::joins_string_tokens(*this, utf8);
  } else {
    static_cast<void>(utf8);
    return false;
  }
}

template <class T, class charT>
const detail::value_declaration* typed_value<T, charT>::declaration() const {
  return &declared;
}

template <class T, class charT>
bool typed_value<T, charT>::write_texts(const any& value_store,
                                        std::vector<std::string>& texts) const {
  const T* held = std::any_cast<T>(&value_store);
  if (held == nullptr) return false;
  if constexpr (std::is_same_v<T, unsigned>) {
    // A counter reads one boolean word per line: a count of n is written as
    // n lines "true" (0 as one line "false").
    if (declared.is_count_switch) {
      if (*held == 0) texts.emplace_back("false");
      texts.insert(texts.end(), *held, "true");
      return true;
    }
  }
  if (declared.has_named_choices) return append_names(*held, texts);
  return detail::append_texts<charT>(*held, texts);
}

template <class T, class charT>
void typed_value<T, charT>::xparse(any& value_store,
                                   const std::vector<std::basic_string<charT>>& new_tokens) const {
  if constexpr (std::is_same_v<T, unsigned> && std::is_same_v<charT, char>) {
    if (declared.is_count_switch) {
      detail::count_occurrence(value_store, new_tokens);
      return;
    }
  }
  if (new_tokens.empty() && declared.has_implicit_value) {
    take_implicit_value(value_store);
    return;
  }
  // The pieces of a delimited list's tokens, else the tokens themselves.
  std::vector<std::basic_string<charT>> pieces;
  const std::vector<std::basic_string<charT>>* tokens = &new_tokens;
  if (declared.delimiter != '\0') {
    pieces = detail::split_tokens(new_tokens, declared.delimiter);
    tokens = &pieces;
  }
  parse_pieces(value_store, *tokens);
}

template <class T, class charT>
void typed_value<T, charT>::parse_pieces(
    any& value_store, const std::vector<std::basic_string<charT>>& tokens) const {
  if constexpr (!detail::list_traits<T>::is_map) {
    if (declared.has_named_choices) {
      take_named(value_store, tokens);
      return;
    }
  }
  if (allowed_values.empty() && !bounds) {
    validate_tokens(value_store, tokens);
    return;
  }
  validate_and_check(value_store, tokens);
}

template <class T, class charT>
void typed_value<T, charT>::validate_tokens(
    any& value_store, const std::vector<std::basic_string<charT>>& tokens) const {
  if constexpr (detail::has_validator<element_type, charT>::value) {
    validate(value_store, tokens, static_cast<T*>(nullptr), 0);
  } else {
    static_cast<void>(value_store);
    throw invalid_option_value(tokens.empty() ? std::basic_string<charT>() : tokens.front());
  }
}

// A list extends the list held, as its validator does; any other value may
// be taken once.
template <class T, class charT>
void typed_value<T, charT>::take_implicit_value(any& value_store) const {
  if constexpr (detail::list_traits<T>::is_list) {
    if (value_store.has_value()) {
      T* held = std::any_cast<T>(&value_store);
      if (held == nullptr) throw multiple_occurrences();
      const T& added = std::any_cast<const T&>(implicit_any);
      if constexpr (detail::list_traits<T>::is_map) {
        for (const auto& [key, value] : added) held->insert_or_assign(key, value);
      } else {
        held->insert(held->end(), added.begin(), added.end());
      }
      return;
    }
  } else {
    validators::check_first_occurrence(value_store);
  }
  value_store = implicit_any;
}

// The values read are those the held list gained, in the order of the
// tokens; a value is shown in a message by its token (by operator<< in the
// rare case of a validator that made more values than it had tokens, and for
// the values of a map, which are all checked again).
template <class T, class charT>
void typed_value<T, charT>::validate_and_check(
    any& value_store, const std::vector<std::basic_string<charT>>& new_tokens) const {
  using traits = detail::list_traits<T>;
  const bool was_empty = !value_store.has_value();
  std::size_t kept = 0;
  std::optional<T> before;
  if constexpr (traits::is_map) {
    if (const T* held = std::any_cast<T>(&value_store)) before = *held;
  } else if constexpr (traits::is_list) {
    if (const T* held = std::any_cast<T>(&value_store)) kept = held->size();
  }
  validate_tokens(value_store, new_tokens);
  T* read = std::any_cast<T>(&value_store);
  if (read == nullptr) return;
  const auto token_of = [&](std::size_t index, const element_type& value) {
    if (index < new_tokens.size()) return std::string(detail::message_text(new_tokens[index]));
    return detail::default_text_of(value);
  };
  try {
    if constexpr (traits::is_map) {
      for (const auto& entry : *read) {
        check_value(entry.second, detail::default_text_of(entry.second));
      }
    } else if constexpr (traits::is_list) {
      for (std::size_t index = kept; index < read->size(); ++index) {
        check_value((*read)[index], token_of(index - kept, (*read)[index]));
      }
    } else if constexpr (traits::is_optional) {
      check_value(**read, token_of(0, **read));
    } else {
      check_value(*read, token_of(0, *read));
    }
  } catch (...) {
    if (was_empty) {
      value_store.reset();
      throw;
    }
    if constexpr (traits::is_map) {
      *read = std::move(*before);
    } else if constexpr (traits::is_list) {
      read->erase(read->begin() + static_cast<std::ptrdiff_t>(kept), read->end());
    }
    throw;
  }
}

template <class T, class charT>
void typed_value<T, charT>::check_value(const element_type& value, const std::string& token) const {
  if constexpr (detail::is_number_v<element_type>) {
    if (bounds && !(bounds->first <= value && value <= bounds->second)) {
      detail::reject_out_of_range(token, bound_texts.first, bound_texts.second);
    }
  }
  if constexpr (detail::is_equality_comparable<element_type>::value) {
    if (!allowed_values.empty() &&
        std::find(allowed_values.begin(), allowed_values.end(), value) == allowed_values.end()) {
      detail::reject_choice(token, declared.choice_texts);
    }
  }
}

// A list gains the values of all its tokens or, when one is no name, none.
// A map never has named choices.
template <class T, class charT>
void typed_value<T, charT>::take_named(any& value_store,
                                       const std::vector<std::basic_string<charT>>& tokens) const {
  using traits = detail::list_traits<T>;
  const auto value_named = [this](const std::basic_string<charT>& token) -> element_type {
    return allowed_values[detail::named_choice_place(detail::message_text(token),
                                                     declared.choice_texts)];
  };
  if constexpr (traits::is_list && !traits::is_map) {
    T added;
    added.reserve(tokens.size());
    for (const auto& token : tokens) added.push_back(value_named(token));
    if (!value_store.has_value()) {
      value_store.emplace<T>(std::move(added));
      return;
    }
    T* held = std::any_cast<T>(&value_store);
    if (held == nullptr) throw multiple_occurrences();
    held->insert(held->end(), std::make_move_iterator(added.begin()),
                 std::make_move_iterator(added.end()));
  } else if constexpr (!traits::is_map) {
    validators::check_first_occurrence(value_store);
    value_store.emplace<T>(value_named(validators::get_single_string(tokens)));
  } else {
    static_cast<void>(value_store);
    static_cast<void>(tokens);
    static_cast<void>(value_named);
  }
}

// A value has the first name paired with an equal value; values that cannot
// be compared have none.
template <class T, class charT>
bool typed_value<T, charT>::append_names(const T& value, std::vector<std::string>& names) const {
  if constexpr (detail::is_equality_comparable<element_type>::value &&
                !detail::list_traits<T>::is_map) {
    const auto append = [&](const element_type& element) {
      const auto found = std::find(allowed_values.begin(), allowed_values.end(), element);
      if (found == allowed_values.end()) return false;
      names.push_back(
          declared.choice_texts[static_cast<std::size_t>(found - allowed_values.begin())]);
      return true;
    };
    if constexpr (detail::list_traits<T>::is_list) {
      const std::size_t size_before = names.size();
      for (const element_type& element : value) {
        if (!append(element)) {
          names.resize(size_before);
          return false;
        }
      }
      return true;
    } else if constexpr (detail::list_traits<T>::is_optional) {
      return !value.has_value() || append(*value);
    } else {
      return append(value);
    }
  } else {
    static_cast<void>(value);
    static_cast<void>(names);
    return false;
  }
}

template <class T, class charT>
std::string typed_value<T, charT>::shown_text(const T& value) const {
  std::vector<std::string> names;
  if (!append_names(value, names)) return detail::default_text_of(value);
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ",") + name;
  return text;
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

/// A new semantic for a T read from narrow tokens; `target` (null allowed)
/// receives the final value in notify().
template <class T>
typed_value<T, char>* value(T* target = nullptr) {
  return new typed_value<T, char>(target);
}

/// A new semantic for a T read from wide tokens (converted from UTF-8 or the
/// local 8-bit encoding before validate() sees them).
template <class T>
typed_value<T, wchar_t>* wvalue(T* target = nullptr) {
  return new typed_value<T, wchar_t>(target);
}

///@{
/// A switch: takes no token, is true when given and false by default, and
/// writes `target` (null allowed) in notify(). A configuration line may still
/// give it one boolean word ("off").
ARGVANE_API typed_value<bool, char>* bool_switch(bool* target);
ARGVANE_API typed_value<bool, char>* bool_switch();
///@}

// count_switch() is declared above typed_value, whose friend it is.

}  // namespace zorvat::argvane
