// What a completion script knows about a program: its commands (the program
// itself and its subcommands, nested), their options and positional
// arguments. Built from the declarations, read by the three script writers.
// Private to the library.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "zorvat/argvane/completion.hpp"
#include "zorvat/argvane/export.hpp"
#include "zorvat/argvane/options_description.hpp"
#include "zorvat/argvane/positional_options.hpp"
#include "zorvat/argvane/subcommand.hpp"

namespace zorvat::argvane::detail {

// How the value of an option or a positional argument is completed: by its
// choices when there are any, else by its kind.
struct completion_value {
  std::vector<std::string> choices;
  value_kind kind = value_kind::file;
};

struct completion_option {
  std::string long_name;   // without dashes; empty when the option has none
  std::string short_name;  // the one character after the dash; empty when none
  std::string help;        // one line; empty when the option has no help text
  bool takes_value = false;
  // An option with an implicit value: its value only in its own word
  // ("--color=auto", "-cauto"); the word after it is never its value.
  bool value_attached = false;
  // Composing, list-valued or a counter: offered again after it was given.
  bool repeatable = false;
  completion_value value;  // read only when takes_value
};

// The positional arguments of a command: listed[i] completes position i
// (counted from 0 among the positional words); every position past the list
// is completed by `further` when `unlimited`, and takes nothing otherwise.
struct completion_positionals {
  std::vector<completion_value> listed;
  bool unlimited = false;
  completion_value further;
};

// The program (at the root) or one of its subcommands. Where a command has
// subcommands, its first positional word names one of them, and the words
// after it belong to that subcommand.
struct ARGVANE_API completion_command {
  std::string name;                  // the program's name at the root
  std::vector<std::string> aliases;  // further names of a subcommand
  std::string summary;               // one line; empty at the root
  std::vector<completion_option> options;
  completion_positionals positionals;
  std::vector<completion_command> subcommands;

  completion_command() = default;
  completion_command(const completion_command&) = default;
  completion_command(completion_command&&) noexcept = default;
  completion_command& operator=(const completion_command&) = default;
  completion_command& operator=(completion_command&&) noexcept = default;
  // Without recursion, however deep the subcommands nest.
  ~completion_command();
};

// Positions of a finite positional list past this many are completed like
// the last one listed: a script need not spell out thousands of positions.
inline constexpr unsigned most_listed_positions = 256;

// The model of a program without subcommands: every option of `options` that
// has a name and is not a wildcard, except positional sinks (options that
// `positional` names and whose help text is empty) and deprecated options;
// an alias is one more option, and so is each negated name ("no-verbose") of
// a negatable option. A value, and a positional
// argument through the option it names, is completed by its choices, else by
// its value hint, else as nothing for numbers and as a file otherwise.
ARGVANE_API completion_command completion_model(const std::string& program,
                                                const options_description& options,
                                                const positional_options_description* positional);

// The model of a program with subcommands: the set's options at the root, its
// commands (nested too) with their summaries, options and positionals.
ARGVANE_API completion_command completion_model(const command_set& commands);

// The first line of a help text, without the tab that marks the indent of
// continuation lines, every other control character made a space, and no
// spaces at either end.
ARGVANE_API std::string completion_summary(const std::string& text);

// The script for `program` and the subcommands it holds. This and the two
// functions above are exported for the tests, which also drive the shells
// with hand-built models.
ARGVANE_API void write_completion_script(std::ostream& out, shell which,
                                         const completion_command& program);

void write_bash_completion(std::ostream& out, const completion_command& program);
void write_zsh_completion(std::ostream& out, const completion_command& program);
void write_fish_completion(std::ostream& out, const completion_command& program);

}  // namespace zorvat::argvane::detail
