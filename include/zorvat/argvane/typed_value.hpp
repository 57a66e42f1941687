/// \file
/// Typed values: `typed_value<T, charT>`, the semantic of an option whose
/// value is a T read from tokens by validate(), with its chained setters, and
/// the factories value<T>(), wvalue<T>() and bool_switch(). The template is
/// here; the instances the library builds, bool_switch and the parameter text
/// are defined in src/typed_values.cpp.
#pragma once

#include <any>
#include <ostream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "zorvat/argvane/detail/value_writer.hpp"
#include "zorvat/argvane/export.hpp"
#include "zorvat/argvane/types.hpp"
#include "zorvat/argvane/validators.hpp"
#include "zorvat/argvane/value_semantic.hpp"

namespace zorvat::argvane {

/// \cond internal
namespace detail {

// A typed value's name(): arg, or "arg (=<default_text>)" when it has a
// default whose text is not empty.
ARGVANE_API std::string parameter_name(bool has_default, const std::string& default_text);

template <class T, class = void>
struct is_writable : std::false_type {};
template <class T>
struct is_writable<T,
                   std::void_t<decltype(std::declval<std::ostream&>() << std::declval<const T&>())>>
    : std::true_type {};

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
/// \endcond

/// The semantic of an option whose value is a T, read from tokens of type
/// charT by validate(). Build one with value<T>() or wvalue<T>() (or
/// bool_switch()), configure it with the chained setters, and hand it to an
/// option description, which owns it from then on.
template <class T, class charT = char>
class typed_value : public value_semantic_codecvt_helper<charT>, public detail::value_writer {
 public:
  /// `target` (null allowed) is the variable notify() writes.
  explicit typed_value(T* target) : target_variable(target) {}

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

  std::string name() const override;
  unsigned min_tokens() const override;
  unsigned max_tokens() const override;
  bool is_composing() const override;
  bool apply_default(any& value_store) const override;
  /// Writes the variable, then calls the callback, with the T held by
  /// value_store; a value_store that is empty or holds another type is ignored.
  void notify(const any& value_store) const override;
  /// Appends the T held by value_store as write_config writes it: one text,
  /// or one per element of a list, as operator<< writes it; false when
  /// value_store holds no T or it cannot be written.
  bool write_texts(const any& value_store, std::vector<std::string>& texts) const override;

 protected:
  /// Converts the tokens with validate() for T.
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
bool typed_value<T, charT>::write_texts(const any& value_store,
                                        std::vector<std::string>& texts) const {
  const T* held = std::any_cast<T>(&value_store);
  return held != nullptr && detail::append_texts(*held, texts);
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

}  // namespace zorvat::argvane
