/// \file
/// The exceptions argvane throws. Every failure of the library is one of these
/// classes, all derived from `error` (itself a std::logic_error), except the
/// std::logic_error "character conversion failed" of the text conversions.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "zorvat/argvane/export.hpp"
#include "zorvat/argvane/origin.hpp"

namespace zorvat::argvane {

/// The base of every argvane error; what() is the message given.
///
/// Besides its message an error carries where the input it concerns came
/// from (origin(), kind none until set) and the key of the option it concerns
/// (option_name(), empty until known), for diagnostic(). Setting them never
/// changes what(), except that validation_error names the option in its
/// text. What this class adds is copied without allocating or throwing (the
/// texts are shared and never changed; a setter replaces them), and a copy
/// is independent of the original: setting on one leaves the other.
class ARGVANE_API error : public std::logic_error {
 public:
  /// An error whose what() is `message`, with no origin and no option name.
  explicit error(const std::string& message);
  ~error() override;

  /// Where the input came from; kind none until set_origin().
  const value_origin& origin() const noexcept { return failure_origin; }
  /// Records where the input came from; what() stays as it is.
  void set_origin(const value_origin& origin) noexcept;

  /// The option's key as stored ("level", "-v" for a short-only option); for
  /// unknown_option and ambiguous_option the name they were built from.
  const std::string& option_name() const noexcept;
  /// Records the option's key; an empty name clears it. what() stays as it
  /// is, except for validation_error, which overrides this to compose its
  /// text, so that a caller holding any error sets the name the same way.
  /// Throws std::bad_alloc (the error unchanged).
  virtual void set_option_name(const std::string& name);

  /// The command path of the level of a command set where the error arose
  /// ({"remote", "add"}); empty at the top level and for an error that no
  /// command set reported.
  const std::vector<std::string>& command() const noexcept;
  /// Records the command path; what() stays as it is. Throws std::bad_alloc
  /// (the error unchanged).
  void set_command(const std::vector<std::string>& path);

 private:
  value_origin failure_origin;
  std::shared_ptr<const std::string> failing_option;
  std::shared_ptr<const std::vector<std::string>> failing_command;
};

/// A piece of input that cannot be read. what() is
/// problem_text + " in '" + offending_tokens + "'".
class ARGVANE_API invalid_syntax : public error {
 public:
  /// An error for `tokens`, which have `problem`.
  invalid_syntax(const std::string& tokens, const std::string& problem);
  ~invalid_syntax() override;

  /// The input that cannot be read.
  std::string offending_tokens;
  /// What is wrong with it.
  std::string problem_text;
};

/// A command-line token that breaks the token grammar; kind() tells which
/// rule. what() is error_message(kind) + " in '" + tokens + "'".
class ARGVANE_API invalid_command_line_syntax : public invalid_syntax {
 public:
  /// The rule a token breaks, with the text error_message() gives it.
  enum kind_t {
    /// "long options are not allowed"
    long_option_refused = 30,
    /// "parameters adjacent to long options not allowed"
    long_attached_value_refused = 31,
    /// "parameters adjust to short options are not allowed"
    short_attached_value_refused = 32,
    /// "adjacent parameter is empty"
    attached_value_empty = 33,
    /// "required parameter is missing"
    value_missing = 34,
    /// "extra parameter"
    value_surplus = 35,
  };

  /// An error for `tokens`, which break the rule `kind`.
  invalid_command_line_syntax(const std::string& tokens, kind_t kind);
  ~invalid_command_line_syntax() override;

  /// The fixed text of a kind; "unknown error" for any other value.
  static std::string error_message(kind_t kind);
  /// The rule the tokens break.
  kind_t kind() const;

 private:
  kind_t stored_kind;
};

/// A name that no declared option matches: "unknown option " + name.
/// option_name() is `name`.
class ARGVANE_API unknown_option : public error {
 public:
  /// An error for the unknown `name`.
  explicit unknown_option(const std::string& name);
  ~unknown_option() override;
};

/// A name that two declared options match: "ambiguous option " + name.
/// alternative_keys holds the keys of the two matching options, in order
/// ("no-" and the key for an option matched by its negated name);
/// option_name() is `name`. A subcommand given by a prefix that several
/// commands begin with throws it too, with every such command's name in
/// alternative_keys (declaration order) and alternatives_kind() telling so, so
/// that diagnostic() writes them as commands, without dashes.
class ARGVANE_API ambiguous_option : public error {
 public:
  /// What the alternatives are: option keys, or the names of commands.
  enum class alternative_kind { option_keys, command_names };

  /// An error for `name`, which the options with the keys `alternatives` match.
  ambiguous_option(const std::string& name, const std::vector<std::string>& alternatives);
  /// The same, with alternatives of the kind `kind`.
  ambiguous_option(const std::string& name, const std::vector<std::string>& alternatives,
                   alternative_kind kind);
  ~ambiguous_option() override;

  /// What alternative_keys names; option_keys unless given.
  alternative_kind alternatives_kind() const noexcept { return kind_of_alternatives; }

  /// The keys of the matching options (or the names of the commands).
  std::vector<std::string> alternative_keys;

 private:
  alternative_kind kind_of_alternatives = alternative_kind::option_keys;
};

/// A token where a subcommand must stand (or an element of a help path) that
/// names none of the commands there: "unknown command '" + name + "'".
/// known_commands holds the names of the commands that could have stood
/// there, in declaration order, for diagnostic() to suggest from.
class ARGVANE_API unknown_command : public error {
 public:
  /// The error for `name`, among the commands `known`.
  unknown_command(const std::string& name, const std::vector<std::string>& known);
  ~unknown_command() override;

  std::string command_name;                 ///< The name as given.
  std::vector<std::string> known_commands;  ///< The commands that stand where it stood.
};

/// A command line that names no command where the command set expects one:
/// "a command is required (one of: clone, commit, log)", the commands of that
/// level in declaration order.
class ARGVANE_API missing_command : public error {
 public:
  /// The error for a level whose commands are `known`.
  explicit missing_command(const std::vector<std::string>& known);
  ~missing_command() override;

  /// The commands that could have been given, in declaration order.
  const std::vector<std::string>& known_commands() const noexcept;

 private:
  std::shared_ptr<const std::vector<std::string>> names;
};

/// More than one token for an option that takes at most one.
class ARGVANE_API multiple_values : public error {
 public:
  /// An error whose what() is `message`.
  explicit multiple_values(const std::string& message = "multiple_values");
  ~multiple_values() override;
};

/// A second occurrence of an option that may occur only once.
class ARGVANE_API multiple_occurrences : public error {
 public:
  /// An error whose what() is `message`.
  explicit multiple_occurrences(const std::string& message = "multiple_occurrences");
  ~multiple_occurrences() override;
};

/// A value that its option rejects. Once store() has named the option,
/// what() reads "in option '" + name + "': " + message; before, the message.
class ARGVANE_API validation_error : public error {
 public:
  /// An error whose what() is `message` until the option is named.
  explicit validation_error(const std::string& message);
  ~validation_error() override;

  /// Names the option and composes the text what() returns; an empty name
  /// leaves the plain message. Throws std::bad_alloc (the error unchanged).
  void set_option_name(const std::string& name) override;

  /// A pure read, safe from several threads at once; the returned characters
  /// stay valid until the next set_option_name() on this object.
  const char* what() const noexcept override;

 private:
  // "in option '" + name + "': " + message once named; null before.
  std::shared_ptr<const std::string> composed_message;
};

/// A token that cannot be converted to the option's value type:
/// "invalid option value '" + value + "'". A wide value is shown in the local
/// 8-bit encoding, or as "<unrepresentable unicode string>".
class ARGVANE_API invalid_option_value : public validation_error {
 public:
  ///@{
  /// An error for the rejected token `value`.
  explicit invalid_option_value(const std::string& value);
  explicit invalid_option_value(const std::wstring& value);
  ///@}
  ///@{
  /// An error for the token `value`, which is not of the form `expected`:
  /// "invalid option value '" + value + "' (expected " + expected + ")".
  invalid_option_value(const std::string& value, const std::string& expected);
  invalid_option_value(const std::wstring& value, const std::string& expected);
  ///@}
  ~invalid_option_value() override;
};

/// More positional tokens than the positional description allows.
class ARGVANE_API too_many_positional_options_error : public error {
 public:
  /// An error whose what() is `message`.
  explicit too_many_positional_options_error(
      const std::string& message = "too many positional options");
  ~too_many_positional_options_error() override;
};

/// An option declared required() that no source gave (a default does not
/// count): "missing required option '--output'", or '-o' for an option with
/// only a short name. option_names() holds its key ("output", "-o"), as does
/// option_name().
class ARGVANE_API required_option : public error {
 public:
  /// The error for the option with the key `option`.
  explicit required_option(const std::string& option);
  ~required_option() override;

  /// The keys of the options the message names, in its order.
  const std::vector<std::string>& option_names() const noexcept;

 protected:
  /// The error for the option with the key `option`, whose what() is `message`.
  required_option(const std::string& option, const std::string& message);

 private:
  std::shared_ptr<const std::vector<std::string>> names;
};

/// A required() option that receives a positional argument and that no
/// source gave, reported as the argument it is: "missing required argument
/// 'URL'" (the option's value name, else its name in upper case).
/// option_names() and option_name() hold the option's key.
class ARGVANE_API missing_argument : public required_option {
 public:
  /// The error for the option with the key `option`, shown as `argument`.
  missing_argument(const std::string& option, const std::string& argument);
  ~missing_argument() override;

  /// The argument as the message names it ("URL").
  const std::string& argument_name() const noexcept { return *shown_argument; }

 private:
  std::shared_ptr<const std::string> shown_argument;
};

/// An option given (not by a default) whose needs() names an option that no
/// source gave: "option '--key' needs option '--cert'". option_names() holds
/// both keys in that order; option_name() is the option given.
class ARGVANE_API missing_dependency : public error {
 public:
  /// The error for `option`, given, which needs `needed`.
  missing_dependency(const std::string& option, const std::string& needed);
  ~missing_dependency() override;

  /// The keys of the options the message names, in its order.
  const std::vector<std::string>& option_names() const noexcept;

 private:
  std::shared_ptr<const std::vector<std::string>> names;
};

/// Two options given (not by defaults) of which one excludes() the other:
/// "options '--quiet' and '--verbose' cannot be used together", the two in
/// the order they were declared in. option_names() holds both keys in that
/// order; option_name() is the first.
class ARGVANE_API option_conflict : public error {
 public:
  /// The error for two options given together, `first` declared first.
  option_conflict(const std::string& first, const std::string& second);
  ~option_conflict() override;

  /// The keys of the options the message names, in its order.
  const std::vector<std::string>& option_names() const noexcept;

 private:
  std::shared_ptr<const std::vector<std::string>> names;
};

/// None of the options of a require_one_of() group given (defaults do not
/// count): "one of '--json', '--yaml', '--text' is required", the options in
/// the order the group names them, a short-only option as '-x'.
/// option_names() holds their keys in that order.
class ARGVANE_API missing_one_of : public error {
 public:
  /// The error for the group of the options with the keys `options`.
  explicit missing_one_of(const std::vector<std::string>& options);
  ~missing_one_of() override;

  /// The keys of the options the message names, in its order.
  const std::vector<std::string>& option_names() const noexcept;

 private:
  std::shared_ptr<const std::vector<std::string>> names;
};

/// A command-line style whose bits contradict each other.
class ARGVANE_API invalid_command_line_style : public error {
 public:
  /// An error whose what() is `message`.
  explicit invalid_command_line_style(const std::string& message);
  ~invalid_command_line_style() override;
};

}  // namespace zorvat::argvane
