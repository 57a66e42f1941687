/// \file
/// Value semantics, the interface between an option and its tokens:
/// `value_semantic` is what the parsers and store() use, the two
/// character-width adapters convert tokens for the semantics built on them,
/// and `untyped_value` stores its one token as a string.
///
/// This header also offers the rest of the value area, as it always has: the
/// validators (validators.hpp) and typed_value with value<T>(), wvalue<T>()
/// and bool_switch() (typed_value.hpp), included at its end because
/// typed_value builds on the declarations here.
#pragma once

#include <string>
#include <vector>

#include "zorvat/argvane/export.hpp"
#include "zorvat/argvane/token_list.hpp"
#include "zorvat/argvane/types.hpp"

namespace zorvat::argvane {

/// \cond internal
namespace detail {
// What a semantic declares beyond this interface (detail/value_declaration.hpp).
struct value_declaration;
}  // namespace detail
/// \endcond

/// How the tokens of one occurrence of an option become a value. Semantics
/// are immutable once built; store() hands every occurrence to parse(), or
/// to parse_tokens() when the parse result is given up, calls
/// apply_default() for absent options, and notify() hands the final value
/// back.
class ARGVANE_API value_semantic {
 public:
  /// The parameter name shown after the option in help text.
  virtual std::string name() const = 0;
  /// The fewest tokens one occurrence takes.
  virtual unsigned min_tokens() const = 0;
  /// The most tokens one occurrence takes.
  virtual unsigned max_tokens() const = 0;
  /// Whether values of several occurrences and store() calls are merged.
  virtual bool is_composing() const = 0;
  /// Fills or extends value_store from the tokens of one occurrence; utf8 says
  /// the tokens are UTF-8 rather than the local 8-bit encoding.
  virtual void parse(any& value_store, const std::vector<std::string>& new_tokens,
                     bool utf8) const = 0;
  /// Does what parse() does with the same tokens, given as the token list
  /// of a record whose tokens the caller no longer needs: store() calls it
  /// for a parse result it is given (store(parsed&&)), parse() otherwise.
  /// The semantic may take tokens out of `new_tokens` (move them, or take
  /// the list's content whole) into a value that holds them as its text,
  /// instead of copying them; the tokens it does not take it leaves as they
  /// were, for the caller reads them afterwards (store() keeps those of a
  /// value that is not a string or a list of strings, to write it back).
  /// Throws what parse() throws. The default hands parse() the list's own
  /// vector, or a copy of its tokens.
  virtual void parse_tokens(any& value_store, token_list& new_tokens, bool utf8) const;
  /// Whether store() may hand parse_tokens() the tokens of several
  /// consecutive occurrences of the option at once, in order, as one
  /// occurrence (tokens that are UTF-8 when `utf8` is set). A semantic says
  /// true only when that makes the value that parsing them one by one makes,
  /// and when such a call throws only where parsing the first of them would,
  /// leaving the tokens as they were: the error is then taken to come from
  /// the first. False by default; value<std::vector<std::string>>() without
  /// choices says true for tokens that need no conversion.
  virtual bool joins_occurrences(bool utf8) const;
  /// Puts the default into an empty value_store; false when there is none.
  virtual bool apply_default(any& value_store) const = 0;
  /// Receives the final value once every source is stored.
  virtual void notify(const any& value_store) const = 0;
  virtual ~value_semantic();
  /// What the semantic declares beyond this interface (its parameter name,
  /// whether it is required, its implicit value, choices, the options it
  /// needs or excludes); null, the default, for a semantic that declares
  /// nothing. Typed values return theirs. Lives as long as the semantic.
  virtual const detail::value_declaration* declaration() const;
};

/// The adapter of value_semantic to one character width; there are two, for
/// char and wchar_t.
template <class charT>
class value_semantic_codecvt_helper;

/// Base of semantics that work on narrow text: tokens reach xparse in the
/// local 8-bit encoding (UTF-8 tokens are converted first).
template <>
class ARGVANE_API value_semantic_codecvt_helper<char> : public value_semantic {
 public:
  void parse(any& value_store, const std::vector<std::string>& new_tokens,
             bool utf8) const override;
  ~value_semantic_codecvt_helper() override;

 protected:
  /// parse() with the tokens in the local 8-bit encoding.
  virtual void xparse(any& value_store, const std::vector<std::string>& new_tokens) const = 0;
};

/// Base of semantics that work on wide text: tokens reach xparse as wide
/// strings, decoded from UTF-8 or from the local 8-bit encoding.
template <>
class ARGVANE_API value_semantic_codecvt_helper<wchar_t> : public value_semantic {
 public:
  void parse(any& value_store, const std::vector<std::string>& new_tokens,
             bool utf8) const override;
  ~value_semantic_codecvt_helper() override;

 protected:
  /// parse() with the tokens as wide strings.
  virtual void xparse(any& value_store, const std::vector<std::wstring>& new_tokens) const = 0;
};

/// The parameter name the library's semantics report in help text; "arg"
/// until the program assigns another text. Read at every call of name().
ARGVANE_API extern std::string arg;

/// A semantic without a value type: stores its token (or "" when it takes
/// none) as a std::string. Takes no token when built with true, else one.
class ARGVANE_API untyped_value : public value_semantic_codecvt_helper<char> {
 public:
  /// A semantic that takes no token when `zero_tokens` is true, else one.
  explicit untyped_value(bool zero_tokens = false) : no_tokens_flag(zero_tokens) {}

  std::string name() const override;
  unsigned min_tokens() const override;
  unsigned max_tokens() const override;
  bool is_composing() const override;
  bool apply_default(any& value_store) const override;
  void notify(const any& value_store) const override;

 protected:
  /// Throws multiple_occurrences when value_store already holds a value,
  /// then multiple_values for more than one token.
  void xparse(any& value_store, const std::vector<std::string>& new_tokens) const override;

 private:
  bool no_tokens_flag;
};

}  // namespace zorvat::argvane

#include "zorvat/argvane/typed_value.hpp"
#include "zorvat/argvane/validators.hpp"
