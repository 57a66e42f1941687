// The fish completion script: `complete` lines for the options, the
// subcommands and the positional arguments of each command, each under a
// condition that a small walker of the words before the cursor decides.
#include <cstddef>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "completion/completion_model.hpp"
#include "completion/completion_text.hpp"

namespace zorvat::argvane::detail {

namespace {

// The walker; @P@ stands for the program's function name. The program's
// declarations are data in @P@__declarations.
const char* const engine =
    R"(# Prints the number of the option whose long option word is $argv[1]
# ("--name" or "--name=value"): its long name, or a prefix of no other long
# name. Reads the caller's lists.
function @P@__long --no-scope-shadowing
    set -l name (string replace -r -- '^--([^=]*).*$' '$1' "$argv[1]")
    test -n "$name"; or return 1
    set -l at 1
    set -l matches
    for candidate in $long
        if test "$candidate" = "$name"
            echo $at
            return 0
        end
        if test -n "$candidate"; and test (string sub -l (string length -- "$name") -- "$candidate") = "$name"
            set -a matches $at
        end
        set at (math $at + 1)
    end
    test (count $matches) = 1; and echo $matches
end

)"
    R"(# Prints the number of the subcommand named $argv[1], or the only one whose
# name it begins (the names of one subcommand, which stand side by side,
# count once). Reads the caller's lists.
function @P@__command --no-scope-shadowing
    set -l at 1
    set -l matches
    for candidate in $command_names
        if test "$candidate" = "$argv[1]"
            echo $at
            return 0
        end
        if test (string sub -l (string length -- "$argv[1]") -- "$candidate") = "$argv[1]"
            if not set -q matches[1]; or test "$command_ids[$matches[-1]]" != "$command_ids[$at]"
                set -a matches $at
            end
        end
        set at (math $at + 1)
    end
    test (count $matches) = 1; and echo $matches
end

)"
    R"(# Prints 1 when the group of short options $argv[1] (the letters after the
# dash) ends with an option that takes its value from the next word, else 0.
# Reads the caller's lists.
function @P@__short --no-scope-shadowing
    set -l letters (string split '' -- "$argv[1]")
    set -l at 1
    while test $at -le (count $letters)
        set -l found (contains -i -- "$letters[$at]" $short)
        or break
        if test "$takes[$found]" != 0
            test $at = (count $letters); and test "$takes[$found]" = 1; and echo 1; or echo 0
            return 0
        end
        set at (math $at + 1)
    end
    echo 0
end

)"
    R"(# Prints where the words before the cursor lead, as the program reads them:
# the command they chose (0 is the program), 1 when "--" ended the options
# (else 0), and what the word at the cursor is: value (of an option), option,
# command (a subcommand's name), position N, bare (no positional word fits,
# so only options do) or none.
function @P@__state
    set -l words (commandline -opc)
    set -e words[1]
    set -l current (commandline -ct)
    set -l command 0
    set -l position 0
    set -l dashes 0
    set -l expected 0
    set -l long
    set -l short
    set -l takes
    set -l command_names
    set -l command_ids
    set -l listed 0
    set -l further 0
    @P@__declarations 0
    for word in $words
        if test $expected = 1
            set expected 0
        else if test $dashes = 1
            set position (math $position + 1)
        else if test "$word" = --
            set dashes 1
        else if string match -q -- '--*' "$word"
            set -l index (@P@__long "$word")
            if test -n "$index"; and test "$takes[$index]" = 1; and not string match -q -- '*=*' "$word"
                set expected 1
            end
        else if string match -q -- '-?*' "$word"
            set expected (@P@__short (string sub -s 2 -- "$word"))
        else
            set -l index
            if test $position = 0
                set index (@P@__command "$word")
            end
            if test -n "$index"
                set command $command_ids[$index]
                @P@__declarations $command
            else
                set position (math $position + 1)
            end
        end
    end
    if test $expected = 1
        echo $command $dashes value
    else if test $dashes = 0; and string match -q -- '-*' "$current"
        echo $command $dashes option
    else if set -q command_names[1]
        if test $dashes = 0 -a $position = 0
            echo $command $dashes command
        else
            echo $command $dashes none
        end
    else if test $position -lt $listed -o $further = 1
        echo $command $dashes position $position
    else if test $dashes = 0
        echo $command $dashes bare
    else
        echo $command $dashes none
    end
end

)"
    R"(# Whether the words lead to command $argv[1] and the word at the cursor is
# what $argv[2..] says: options (any word while no "--" was given), command,
# position N, further N (position N or later), or bare. The walk is made once
# for each command line: every line of the completion asks.
function @P@__at
    set -l line (commandline -cp | string join \n)
    if not set -q @P@__walked; or test "$@P@__walked" != "$line"
        set -g @P@__walked "$line"
        set -g @P@__where (string split ' ' -- (@P@__state))
    end
    set -l state $@P@__where
    test "$state[1]" = "$argv[1]"; or return 1
    switch $argv[2]
        case options
            test "$state[2]" = 0
        case position
            test "$state[3]" = position; and test "$state[4]" = "$argv[3]"
        case further
            test "$state[3]" = position; and test "$state[4]" -ge "$argv[3]"
        case '*'
            test "$state[3]" = "$argv[2]"
    end
end

)";

// Where a value stands: a positional argument, the value of an option (in
// its own word or the next), or one only in the option's own word.
enum class value_place { positional, option, attached };

// The arguments of a `complete` line that complete a value; `choices`
// numbers the lists of choices. An option's line also says that the option
// takes a value from the next word: -r for files (fish's own file
// completion), -x otherwise. Without either, fish completes the option's
// arguments only after "--name=", as an option with an implicit value reads
// them.
std::string completer_of(const completion_value& value, value_place place,
                         std::vector<const completion_value*>& choices,
                         const std::string& function_name) {
  // An attached value is treated here like a positional one: neither gets -x or -r. A directory
  // gives "-x -a '(__fish_complete_directories)'" for an option that takes the next word, but only
  // the -a part for an attached value or a positional.
  const bool option = place == value_place::option;
  const std::string takes = option ? "-x " : "";
  // Declared choices win over the kind, so a value that has both offers its choices and never
  // reaches the switch.
  if (!value.choices.empty()) {
    // The value's index in this list becomes its number in the script: the first one pushed is
    // list 0. Only a pointer is kept, so the value must be part of the model itself, not a
    // temporary, and the list must not be reordered before the __choices function is written from
    // it.
    choices.push_back(&value);
    // The single quotes keep fish from running the substitution when the script is loaded; it runs
    // when the completion is asked for.
    return takes + "-a '(" + function_name + "__choices " + std::to_string(choices.size() - 1) +
           ")'";
  }
  switch (value.kind) {
    // An option still needs -x when there is nothing to suggest, so that fish knows the next word
    // is its value. For the other places the empty result means no completer: write_lines then
    // writes no line for a positional, and option_arguments adds nothing.
    case value_kind::none:
      return option ? "-x" : "";
    case value_kind::file:
      // The script turns file completion off for the whole program with -f; -F turns it on again
      // where this line's condition holds.
      return option ? "-r -F" : "-F";
    case value_kind::directory:
      return takes + "-a '(__fish_complete_directories)'";
    case value_kind::command:
      return takes + "-a '(__fish_complete_command)'";
    case value_kind::hostname:
      return takes + "-a '(__fish_print_hostnames)'";
    case value_kind::user:
      return takes + "-a '(__fish_complete_users)'";
  }
  return option ? "-x" : "";
}

// Writes one `set` line of a declarations case. An empty list still gets its line, because the
// bare `set` clears what the previously declared command left there. Empty words are written too,
// so that the lists of one command keep the same length.
void write_list(std::ostream& out, const char* name, const std::vector<std::string>& words) {
  out << "            set " << name;
  for (const std::string& word : words) out << " " << quoted_for_fish(word);
  out << "\n";
}

// Writes the function that __state calls with 0 at the start and again whenever a word chooses a
// subcommand. Each case sets all seven variables, so nothing of the parent command survives the
// step into a subcommand.
void write_declarations(std::ostream& out, const std::vector<numbered_command>& commands,
                        const std::string& function_name) {
  // With --no-scope-shadowing, a plain `set` changes the locals that __state has declared before
  // the call. A variable added to the cases needs its own `set -l` in __state as well, or its
  // value is lost when this function returns.
  out << "# What command $argv[1] declares (0 is the program), into the caller's\n"
      << "# lists: option i has the names long[i] and short[i] ('' when it has none)\n"
      << "# and takes[i] 1 when it takes a value, 2 when only in its own word; the\n"
      << "# subcommands are command_names and command_ids; listed positional words\n"
      << "# may follow, any number more when further is 1.\n"
      << "function " << function_name << "__declarations --no-scope-shadowing\n"
      << "    switch $argv[1]\n";
  // The index in `commands` is the command's number throughout the script: in these cases, in
  // command_ids, in the __at conditions and in the rows of the printers.
  for (std::size_t number = 0; number < commands.size(); ++number) {
    const completion_command& command = *commands[number].command;
    std::vector<std::string> long_names;
    std::vector<std::string> short_names;
    std::vector<std::string> takes;
    std::vector<std::string> command_names;
    std::vector<std::string> command_ids;
    for (const completion_option& option : command.options) {
      // The three lists grow together, one entry per option, since the walker finds an index in
      // long or short and then reads takes at that same index.
      long_names.push_back(option.long_name);
      short_names.push_back(option.short_name);
      // Only 1 makes the walker skip the next word. In a group of short letters, 1 and 2 both end
      // the scan, as the remaining letters are the value: with v taking nothing and o taking a
      // value, "-vo" expects a next word, while "-vofile" does not.
      takes.emplace_back(!option.takes_value ? "0" : option.value_attached ? "2" : "1");
    }
    for (const std::size_t subcommand : commands[number].subcommands) {
      const completion_command& named = *commands[subcommand].command;
      command_names.push_back(named.name);
      command_names.insert(command_names.end(), named.aliases.begin(), named.aliases.end());
      // The resize fills in the number only for the names just added. If subcommand 1 has one
      // alias and subcommand 2 has none, the ids become 1 1 2. Equal ids side by side let
      // __command accept a prefix shared by a name and its own alias.
      command_ids.resize(command_names.size(), std::to_string(subcommand));
    }
    out << "        case " << number << "\n";
    write_list(out, "long", long_names);
    write_list(out, "short", short_names);
    write_list(out, "takes", takes);
    write_list(out, "command_names", command_names);
    write_list(out, "command_ids", command_ids);
    // The walker compares its count of positional words with these two. With listed 2 and further
    // 0, two words before the cursor give position 2, which is not below 2, so the state is bare,
    // or none after "--".
    out << "            set listed " << command.positionals.listed.size() << "\n"
        << "            set further " << (command.positionals.unlimited ? 1 : 0) << "\n";
  }
  out << "    end\nend\n\n";
}

// A function that prints, for number N (its argument), the words of the row
// numbered N, each through `format`.
void write_printer(std::ostream& out, const std::string& name, const std::string& comment,
                   const std::string& format,
                   const std::vector<std::pair<std::size_t, std::vector<std::string>>>& rows) {
  // The comment has to end with its own newline, as the function line follows it directly. The
  // format stands in single quotes, so its \t and \n reach printf as written and are interpreted
  // there.
  out << comment << "function " << name << "\n    switch $argv[1]\n";
  for (const auto& row : rows) {
    // The printf of fish repeats its format until the words run out, so one call prints the whole
    // row: "%s\n" uses one word per line, "%s\t%s\n" two. A row without words would still print
    // one blank entry, so callers pass none.
    out << "        case " << row.first << "\n            printf '" << format << "'";
    for (const std::string& word : row.second) out << " " << quoted_for_fish(word);
    out << "\n";
  }
  out << "    end\nend\n\n";
}

// One `complete` line for command `number`, under the condition `when`.
void write_line(std::ostream& out, const completion_command& program,
                const std::string& function_name, std::size_t number, const std::string& when,
                const std::string& arguments) {
  // The condition is put between single quotes unescaped, so `when` must hold no quote; callers
  // pass fixed words and numbers. Its words become separate arguments of __at: "position 1"
  // arrives as $argv[2] and $argv[3].
  out << "complete -c " << quoted_for_fish(program.name) << " -n '" << function_name << "__at "
      << number << " " << when << "' " << arguments << "\n";
}

// Expects at least one name, which completion_model ensures by dropping options that have neither.
// Names and help are quoted here, but the completer goes in as it is, being fish syntax already.
// Short o, long output and a file value give -s, -l, then "-r -F", then -d with the help.
std::string option_arguments(const completion_option& option, const std::string& completer) {
  std::string arguments;
  if (!option.short_name.empty()) arguments += "-s " + quoted_for_fish(option.short_name);
  if (!option.long_name.empty()) {
    arguments += (arguments.empty() ? "-l " : " -l ") + quoted_for_fish(option.long_name);
  }
  if (!completer.empty()) arguments += " " + completer;
  if (!option.help.empty()) arguments += " -d " + quoted_for_fish(option.help);
  return arguments;
}

// Writes the `complete` lines and, on the way, collects in `choices` the values whose lists those
// lines refer to by number. The __choices function can therefore be written only after this has
// run.
void write_lines(std::ostream& out, const std::vector<numbered_command>& commands,
                 std::vector<const completion_value*>& choices, const std::string& function_name) {
  // The lines of subcommands are registered under the program's name too, since to fish a
  // subcommand is just a word on the program's command line; the number in the condition tells
  // them apart.
  const completion_command& program = *commands[0].command;
  for (std::size_t number = 0; number < commands.size(); ++number) {
    const completion_command& command = *commands[number].command;
    for (const completion_option& option : command.options) {
      const value_place place = option.value_attached ? value_place::attached : value_place::option;
      const std::string completer =
          option.takes_value ? completer_of(option.value, place, choices, function_name) : "";
      // The "options" condition looks only at the command and at whether "--" was given. It thus
      // also holds while the cursor is on an option's value, which is where fish needs this line
      // to complete that value.
      write_line(out, program, function_name, number, "options",
                 option_arguments(option, completer));
    }
    // When a command has subcommands, __state answers value, option, command or none for it, never
    // position or bare. Lines for its positionals could not match, so they are left out.
    if (!commands[number].subcommands.empty()) {
      write_line(out, program, function_name, number, "command",
                 "-a '(" + function_name + "__commands " + std::to_string(number) + ")'");
      continue;
    }
    const completion_positionals& positionals = command.positionals;
    // Positions count from 0, as in the walker, where the position is the number of positional
    // words before the cursor: the third argument is completed under "position 2".
    for (std::size_t position = 0; position < positionals.listed.size(); ++position) {
      const std::string completer = completer_of(positionals.listed[position],
                                                 value_place::positional, choices, function_name);
      if (completer.empty()) continue;
      write_line(out, program, function_name, number, "position " + std::to_string(position),
                 completer);
    }
    // The further line starts where the listed ones stop. With two listed positions, 0 and 1 have
    // their own lines and "further 2" matches 2 and above; with none listed, "further 0" matches
    // any position.
    if (positionals.unlimited) {
      const std::string completer =
          completer_of(positionals.further, value_place::positional, choices, function_name);
      if (!completer.empty()) {
        write_line(out, program, function_name, number,
                   "further " + std::to_string(positionals.listed.size()), completer);
      }
    } else if (!command.options.empty()) {
      // With further set to 1 the walker never reports bare, hence the else. The names are offered
      // as arguments here, dashes included, because the word at the cursor has not begun with a
      // dash.
      write_line(out, program, function_name, number, "bare",
                 "-a '(" + function_name + "__options " + std::to_string(number) + ")'");
    }
  }
}

}  // namespace

// Writes the whole script: walker, declarations, printers, `complete` lines and last the choices.
// The lines may name __choices before it is defined, since fish looks a function up when it is
// called.
void write_fish_completion(std::ostream& out, const completion_command& program) {
  // All functions and global variables of the script begin with this name, so the walk remembered
  // for one program is not mixed up with that of another.
  const std::string function_name = "__argvane_" + function_name_part(program.name);
  const std::vector<numbered_command> commands = number_commands(program);
  out << "# fish completion for " << program.name << ", written by argvane.\n"
      << "# Load it with: source FILE, or save it as\n"
      << "# ~/.config/fish/completions/" << program.name << ".fish\n\n"
      << with_name(engine, function_name);
  write_declarations(out, commands, function_name);

  // Rows for the printers: a command's number and a flat list in which a word and its description
  // alternate. An option with both names adds four entries: the long form, its help, the short
  // form and the same help.
  std::vector<std::pair<std::size_t, std::vector<std::string>>> option_rows;
  std::vector<std::pair<std::size_t, std::vector<std::string>>> command_rows;
  for (std::size_t number = 0; number < commands.size(); ++number) {
    std::vector<std::string> words;
    for (const completion_option& option : commands[number].command->options) {
      if (!option.long_name.empty())
        words.insert(words.end(), {"--" + option.long_name, option.help});
      if (!option.short_name.empty())
        words.insert(words.end(), {"-" + option.short_name, option.help});
    }
    // A command without options gets no case, so __options prints nothing for it instead of a
    // blank entry. The row takes a copy of the words, which is why the vector can be cleared and
    // used again for the subcommands.
    if (!words.empty()) option_rows.emplace_back(number, words);
    words.clear();
    for (const std::size_t subcommand : commands[number].subcommands) {
      const completion_command& named = *commands[subcommand].command;
      words.insert(words.end(), {named.name, named.summary});
      // An alias is offered as an entry of its own, with the summary of the command it stands for.
      for (const std::string& alias : named.aliases) {
        words.insert(words.end(), {alias, named.summary});
      }
    }
    if (!words.empty()) command_rows.emplace_back(number, words);
  }
  // Fish shows what follows the tab in a candidate as its description.
  write_printer(out, function_name + "__options",
                "# The options of command $argv[1], offered where no positional word fits.\n",
                "%s\\t%s\\n", option_rows);
  write_printer(out, function_name + "__commands", "# The subcommands of command $argv[1].\n",
                "%s\\t%s\\n", command_rows);

  // Erasing first keeps the lines from piling up when the script is loaded again, so it must come
  // before any other line for the program. The -f then stops fish from offering files where no
  // line asks for them.
  out << "complete -c " << quoted_for_fish(program.name) << " -e\n"
      << "complete -c " << quoted_for_fish(program.name) << " -f\n";
  std::vector<const completion_value*> choices;
  write_lines(out, commands, choices, function_name);
  std::vector<std::pair<std::size_t, std::vector<std::string>>> choice_rows;
  // The row number has to be the index in `choices`, since the lines already written call
  // __choices with it. Rows are never empty here, because completer_of adds only values that have
  // choices.
  for (std::size_t number = 0; number < choices.size(); ++number) {
    choice_rows.emplace_back(number, choices[number]->choices);
  }
  out << "\n";
  write_printer(out, function_name + "__choices", "# The choices of list $argv[1].\n", "%s\\n",
                choice_rows);
}

}  // namespace zorvat::argvane::detail
