// What a value semantic declares beyond the value_semantic interface: its
// parameter name, whether it is required, its implicit value, its choices,
// the options it needs or excludes, what kind of value it holds, and the
// rules of its names and occurrences (aliases, negation, deprecation, last
// wins, a delimiter). Typed
// values fill it through their setters; help, usage, completion, the
// command-line engine and notify() read it through
// value_semantic::declaration().
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "zorvat/argvane/export.hpp"
#include "zorvat/argvane/value_kind.hpp"

namespace zorvat::argvane::detail {

/// The aliases and the advice of deprecated(): the texts of a declaration
/// that few options have.
struct rare_texts;

/// Owns the rare texts of one declaration, made when the first is set;
/// copies copy them.
class ARGVANE_API held_rare_texts {
 public:
  held_rare_texts() = default;
  held_rare_texts(const held_rare_texts& other);
  held_rare_texts(held_rare_texts&& other) noexcept;
  held_rare_texts& operator=(const held_rare_texts& other);
  held_rare_texts& operator=(held_rare_texts&& other) noexcept;
  ~held_rare_texts();

  /// The texts; null when none was ever set.
  const rare_texts* get() const { return texts; }
  /// The texts to change, made when there are none.
  rare_texts& own();

 private:
  rare_texts* texts = nullptr;
};

/// A plain record, read on every lookup of an option by the engine: every
/// field is cheap to test. Texts are as the program gave them or as
/// operator<< wrote the values; option names as given to needs()/excludes().
struct ARGVANE_API value_declaration {
  value_declaration() = default;
  value_declaration(const value_declaration&) = default;
  value_declaration(value_declaration&&) = default;
  value_declaration& operator=(const value_declaration&) = default;
  value_declaration& operator=(value_declaration&&) = default;
  /// Out of line: every typed value holds one, and the destruction of its
  /// members is written once in the library rather than in the class of each
  /// value type.
  ~value_declaration();

  /// The parameter name shown in help and usage ("NUM"); empty when none was
  /// set, so that the global `arg` is shown.
  std::string value_name;
  /// The option must be given by a source other than a default; notify()
  /// checks it.
  bool required = false;
  /// The choices are names (`choice_texts`), each standing for the value of
  /// the same place that the typed value keeps.
  bool has_named_choices = false;
  /// A value that is not a list, given again in the same store() call,
  /// takes the last occurrence's value and origin.
  bool last_wins = false;
  /// The character every token of a list is split at before conversion;
  /// '\0' for none.
  char delimiter = '\0';
  /// "--no-" + the long name (and each alias) is declared too and gives the
  /// boolean word "false".
  bool is_negatable = false;
  /// Still parsed and stored, left out of help, usage and completion; store()
  /// warns when a source gives it, with deprecation_advice().
  bool is_deprecated = false;
  /// The option may be given without a token and then takes its implicit
  /// value; only a token attached to the option's own token is read as its
  /// value. `implicit_text` is that value as help shows it ("always").
  bool has_implicit_value = false;
  std::string implicit_text;
  /// The values allowed, as operator<< writes them; empty: any value.
  std::vector<std::string> choice_texts;
  /// Options that must be given too when this one is given, and options that
  /// must not be; notify() checks both.
  std::vector<std::string> needed_options;
  std::vector<std::string> excluded_options;
  /// The environment variable that sets this option; empty: none.
  std::string environment_variable;
  /// How completion completes the value; unset: as the value type suggests.
  std::optional<value_kind> value_hint;
  /// The value is a list (std::vector<E>), whose tokens each add an element.
  bool is_list = false;
  /// The value (or each element of a list) is a number (arithmetic, not bool
  /// and not char).
  bool is_number = false;
  /// A counter made by count_switch(): every occurrence adds one.
  bool is_count_switch = false;
  /// Left out of the help text and of the option part of the usage line.
  bool is_hidden = false;

  /// Whether notify() has anything to check for this option.
  bool checked_by_notify() const {
    return required || !needed_options.empty() || !excluded_options.empty();
  }

  /// Whether an alias or an advice was ever set: when false, aliases() and
  /// deprecation_advice() are empty, and need not be asked.
  bool has_rare_texts() const { return rare.get() != nullptr; }
  /// Further long names of the option, as given; empty for none.
  const std::vector<std::string>& aliases() const;
  /// The advice given to deprecated(); empty for none.
  const std::string& deprecation_advice() const;
  /// Appends an alias; sets the advice.
  void add_alias(const std::string& name);
  void set_deprecation_advice(const std::string& advice);

 private:
  // The aliases and the advice, which few options have: held apart, so that
  // the others pay one null pointer for them.
  held_rare_texts rare;
};

}  // namespace zorvat::argvane::detail
