/// \file
/// Typed values: `typed_value<T, charT>`, the semantic of an option whose
/// value is a T read from tokens by validate(), with its chained setters (a
/// default, composing, token counts, a callback, and the constraints: required,
/// a value name, an implicit value, choices, a range, needs and excludes), and
/// the factories value<T>(), wvalue<T>(), bool_switch() and count_switch().
/// The library builds the instances for the value types programs use most
/// (bool, int, unsigned, double, std::string and a list of them), so that a
/// program's own compile need not.
#pragma once

#include <algorithm>
#include <any>
#include <cstddef>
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
/// The constraints (required, choices, range, needs, excludes) change nothing
/// for a program that does not set them. choices and range check every value
/// read from tokens (every element of a list) and reject it with a
/// validation_error, which store() names the option in; required, needs and
/// excludes are checked by notify(), before it writes any variable, where
/// "given" means set by a source other than a default.
template <class T, class charT = char>
class typed_value : public value_semantic_codecvt_helper<charT>, public detail::value_writer {
 public:
  /// A list value type's element type, which choices and range are about.
  using element_type = typename detail::list_traits<T>::element;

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

  std::string name() const override;
  unsigned min_tokens() const override;
  unsigned max_tokens() const override;
  bool is_composing() const override;
  bool apply_default(any& value_store) const override;
  /// Writes the variable, then calls the callback, with the T held by
  /// value_store; a value_store that is empty or holds another type is ignored.
  void notify(const any& value_store) const override;
  /// As parse(). A std::string or a list of them, read from narrow tokens
  /// that need no conversion, with no choices and no implicit value, takes
  /// the tokens into the value (quotes removed as validate() removes them)
  /// instead of copying them; a class derived from such a typed value may
  /// read its tokens its own way, and they go through parse() for it.
  void parse_tokens(any& value_store, token_list& new_tokens, bool utf8) const override;
  /// True for a list of strings whose tokens parse_tokens() takes: every
  /// token becomes one element, and none is rejected. False otherwise.
  bool joins_occurrences(bool utf8) const override;
  const detail::value_declaration* declaration() const override;
  /// Appends the T held by value_store as write_config writes it: one text,
  /// or one per element of a list, as operator<< writes it; false when
  /// value_store holds no T or it cannot be written.
  bool write_texts(const any& value_store, std::vector<std::string>& texts) const override;

 protected:
  /// Converts the tokens with validate() for T.
  void xparse(any& value_store,
              const std::vector<std::basic_string<charT>>& new_tokens) const override;

 private:
  friend typed_value<unsigned, char>* count_switch(unsigned* target);

  /// The implicit value for an occurrence without a token.
  void take_implicit_value(any& value_store) const;
  /// validate(), then the choices and the range for every value it read; a
  /// rejected value is taken back (a list keeps the elements it held).
  void validate_and_check(any& value_store,
                          const std::vector<std::basic_string<charT>>& new_tokens) const;
  void check_value(const element_type& value, const std::string& token) const;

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
/// the semantic has no choices and no implicit value, and it is not of a
/// class derived from typed_value (which may read its tokens its own way);
/// otherwise, and where validate() throws, value_semantic::parse_tokens().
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

template <class T, class charT>
std::string typed_value<T, charT>::name() const {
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
  if (allowed_values.empty() && !bounds) {
    validate(value_store, new_tokens, static_cast<T*>(nullptr), 0);
    return;
  }
  validate_and_check(value_store, new_tokens);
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
      held->insert(held->end(), added.begin(), added.end());
      return;
    }
  } else {
    validators::check_first_occurrence(value_store);
  }
  value_store = implicit_any;
}

// The values read are those the held list gained, in the order of the
// tokens; a value is shown in a message by its token (by operator<< in the
// rare case of a validator that made more values than it had tokens).
template <class T, class charT>
void typed_value<T, charT>::validate_and_check(
    any& value_store, const std::vector<std::basic_string<charT>>& new_tokens) const {
  const bool was_empty = !value_store.has_value();
  std::size_t kept = 0;
  if constexpr (detail::list_traits<T>::is_list) {
    if (const T* held = std::any_cast<T>(&value_store)) kept = held->size();
  }
  validate(value_store, new_tokens, static_cast<T*>(nullptr), 0);
  T* read = std::any_cast<T>(&value_store);
  if (read == nullptr) return;
  const auto token_of = [&](std::size_t index, const element_type& value) {
    if (index < new_tokens.size()) return std::string(detail::message_text(new_tokens[index]));
    return detail::default_text_of(value);
  };
  try {
    if constexpr (detail::list_traits<T>::is_list) {
      for (std::size_t index = kept; index < read->size(); ++index) {
        check_value((*read)[index], token_of(index - kept, (*read)[index]));
      }
    } else {
      check_value(*read, token_of(0, *read));
    }
  } catch (...) {
    if (was_empty) {
      value_store.reset();
    } else if constexpr (detail::list_traits<T>::is_list) {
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
