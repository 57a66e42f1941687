// Value semantics, the interface between an option and its tokens:
// `value_semantic` is what the parsers and store() use, the two
// character-width adapters convert tokens for the semantics built on them,
// and `untyped_value` stores its one token as a string. Defined in
// src/value_semantic.cpp, src/wide_value_semantic.cpp (the wide adapter)
// and src/untyped_value.cpp.
//
// This header also offers the rest of the value area, as it always has: the
// validators (validators.hpp) and typed_value with value<T>(), wvalue<T>()
// and bool_switch() (typed_value.hpp), included at its end because
// typed_value builds on the declarations here.
#pragma once

#include <string>
#include <vector>

#include "zorvat/argvane/export.hpp"
#include "zorvat/argvane/types.hpp"

namespace zorvat::argvane {

namespace detail {
// What a semantic declares beyond this interface (detail/value_declaration.hpp).
struct value_declaration;
}  // namespace detail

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
  // What the semantic declares beyond this interface (its parameter name,
  // whether it is required, its implicit value, choices, the options it
  // needs or excludes); null, the default, for a semantic that declares
  // nothing. Typed values return theirs. Lives as long as the semantic.
  virtual const detail::value_declaration* declaration() const;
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

}  // namespace zorvat::argvane

#include "zorvat/argvane/typed_value.hpp"
#include "zorvat/argvane/validators.hpp"
