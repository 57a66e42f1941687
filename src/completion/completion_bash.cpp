// The bash completion script: a completion function registered with
// `complete -F`. The engine, the same for every program, walks the words
// before the cursor as the program's parser would; the program's commands,
// options and choices are data, in two functions of their own.
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "completion/completion_model.hpp"
#include "completion/completion_text.hpp"

namespace zorvat::argvane::detail {

namespace {

// The engine; @P@ stands for the program's function name. It needs bash 4
// (compopt) and nothing else: bash-completion, when loaded, only adds its
// host names.
const char* const engine =
    R"(# Sets cur to the word being completed, as far as the cursor, and words to
# the words before it, all as typed. bash splits words at the characters of
# COMP_WORDBREAKS (such as = and :); they are joined again where the line
# has no blank between them.
@P@__words() {
  local line=${COMP_LINE-} index piece rest blanks offset=0
  words=("${COMP_WORDS[@]:0:COMP_CWORD}")
  cur=${COMP_WORDS[COMP_CWORD]-}
  [[ -n ${COMP_LINE+set} && -n ${COMP_POINT-} ]] || return 0
  line=${line:0:COMP_POINT}
  local -a joined=()
  for ((index = 0; index <= COMP_CWORD; index++)); do
    piece=${COMP_WORDS[index]-}
    rest=${line:offset}
    blanks=${rest%%[![:space:]]*}
    rest=${rest:${#blanks}}
    piece=${piece:0:${#rest}}
    # A line that does not hold the words as bash split them (an alias,
    # say) keeps bash's words.
    [[ ${rest:0:${#piece}} == "$piece" ]] || return 0
    if ((index > 0 && ${#blanks} == 0)); then
      joined[${#joined[@]} - 1]+=$piece
    else
      joined+=("$piece")
    fi
    offset=$((offset + ${#blanks} + ${#piece}))
  done
  cur=${joined[${#joined[@]} - 1]}
  words=("${joined[@]:0:${#joined[@]} - 1}")
}

)"
    R"(# Reads the word $1 as the shell would, without expanding anything: plain is
# its text without quotes and backslashes, quote the quote still open at its
# end (or ''), and kept the length of the part of plain that readline keeps
# when it completes: the text up to the last unquoted COMP_WORDBREAKS
# character, or up to a quote left open.
@P@__unquoted() {
  local text=$1 character breaks=${COMP_WORDBREAKS-} opened=0
  plain= quote= kept=0
  while [[ -n $text ]]; do
    character=${text:0:1}
    text=${text:1}
    if [[ $quote == "'" ]]; then
      if [[ $character == "'" ]]; then quote=; else plain+=$character; fi
    elif [[ $quote == '"' ]]; then
      if [[ $character == '"' ]]; then
        quote=
      elif [[ $character == '\' && -n $text && $'$`"\\' == *"${text:0:1}"* ]]; then
        plain+=${text:0:1}
        text=${text:1}
      else
        plain+=$character
      fi
    elif [[ $character == '\' ]]; then
      plain+=${text:0:1}
      text=${text:1}
    elif [[ $character == [\'\"] ]]; then
      quote=$character
      opened=${#plain}
    else
      plain+=$character
      [[ $breaks == *"$character"* ]] && kept=${#plain}
    fi
  done
  [[ -z $quote ]] || kept=$opened
}

)"
    R"(# Offers each argument (a whole word, unquoted) that begins with plain; the
# reply is the part readline replaces, quoted unless a quote is open or the
# words are file names (readline quotes those itself).
@P@__offer() {
  local candidate reply
  for candidate; do
    [[ $candidate == "$plain"* ]] || continue
    reply=${candidate:kept}
    [[ -n $quote || -n $filenames ]] || printf -v reply %q "$reply"
    COMPREPLY+=("$reply")
  done
}

)"
    R"(# Offers the completions of a value: $1 says how it is completed (choices N,
# file, directory, command, hostname, user or none), $2 where it begins in
# plain (after "--name=").
@P@__value() {
  local head=${plain:0:$2} part=${plain:$2} line
  local -a found=() choices=()
  case $1 in
    choices\ *)
      @P@__choices "${1#choices }"
      found=("${choices[@]}")
      ;;
    file | directory)
      filenames=1
      compopt -o filenames 2>/dev/null
      while IFS= read -r line; do found+=("$line"); done \
        < <(compgen "-${1:0:1}" -- "$part")
      ;;
    command)
      while IFS= read -r line; do found+=("$line"); done < <(compgen -c -- "$part")
      ;;
    hostname)
      # bash-completion, when loaded, knows the hosts of ssh too.
      if declare -F _known_hosts_real >/dev/null; then
        COMPREPLY=()
        _known_hosts_real -- "$part"
        found=("${COMPREPLY[@]}")
        COMPREPLY=()
      else
        while IFS= read -r line; do found+=("$line"); done < <(compgen -A hostname -- "$part")
      fi
      ;;
    user)
      while IFS= read -r line; do found+=("$line"); done < <(compgen -u -- "$part")
      ;;
  esac
  local -a candidates=()
  for line in "${found[@]}"; do candidates+=("$head$line"); done
  @P@__offer "${candidates[@]}"
}

)"
    R"(# Offers the options of the command that are not given yet or may be given
# again: "--name" or, for an option that takes a value, "--name=" (both for
# one whose value is optional), and "-x".
@P@__options() {
  local index
  local -a found=()
  for index in "${!long[@]}"; do
    [[ -n ${given[index]-} && ${repeats[index]} == 0 ]] && continue
    if [[ -n ${long[index]} ]]; then
      [[ -z ${value[index]} ]] || found+=("--${long[index]}=")
      [[ -n ${value[index]} && -z ${attached[index]} ]] || found+=("--${long[index]}")
    fi
    [[ -z ${short[index]} ]] || found+=("-${short[index]}")
  done
  @P@__offer "${found[@]}"
}

)"
    R"(# Sets index to the option named by the long option word $1 ("--name" or
# "--name=value"): its long name, or a prefix of no other long name; -1 when
# none is.
@P@__long() {
  local name=${1#--} candidate found=-1 matches=0
  name=${name%%=*}
  index=-1
  for candidate in "${!long[@]}"; do
    [[ -n ${long[candidate]} && ${long[candidate]} == "$name"* ]] || continue
    if [[ ${long[candidate]} == "$name" ]]; then
      index=$candidate
      return 0
    fi
    found=$candidate
    matches=$((matches + 1))
  done
  ((matches != 1)) || index=$found
}

)"
    R"(# Sets index to the option whose short name is $1; -1 when none is.
@P@__short() {
  local candidate
  index=-1
  for candidate in "${!short[@]}"; do
    [[ ${short[candidate]} == "$1" ]] && index=$candidate && return 0
  done
  return 0
}

)"
    R"(# Sets index to the subcommand named $1, or that $1 is the only prefix of
# (the names of one subcommand, which stand side by side, count once);
# fails when there is none.
@P@__command() {
  local candidate found=-1 matches=0
  for candidate in "${!command_names[@]}"; do
    [[ ${command_names[candidate]} == "$1"* ]] || continue
    if [[ ${command_names[candidate]} == "$1" ]]; then
      index=$candidate
      return 0
    fi
    ((found >= 0)) && [[ ${command_ids[found]} == "${command_ids[candidate]}" ]] ||
      matches=$((matches + 1))
    found=$candidate
  done
  ((matches == 1)) && index=$found
}

)"
    R"(# Reads the option words in $1 as the program would: marks the options given
# and sets expected to how the next word is completed when the last of them
# still takes its value from it.
@P@__option_word() {
  local word=$1 letters
  if [[ $word == --* ]]; then
    @P@__long "$word"
    ((index >= 0)) || return 0
    given[index]=1
    [[ $word == *=* || -n ${attached[index]} ]] || expected=${value[index]}
    return 0
  fi
  letters=${word:1}
  while [[ -n $letters ]]; do
    @P@__short "${letters:0:1}"
    letters=${letters:1}
    ((index >= 0)) || return 0
    given[index]=1
    if [[ -n ${value[index]} ]]; then
      [[ -n $letters || -n ${attached[index]} ]] || expected=${value[index]}
      return 0
    fi
  done
}

)"
    R"(@P@() {
  local cur plain quote kept filenames= word index
  local -a words
  @P@__words
  # What the words before the cursor lead to: the command they chose, the
  # options given in it, the positional words, and whether "--" ended the
  # options.
  local command=0 position=0 dashes= expected= further
  local -a long short value attached repeats command_names command_ids positions given
  @P@__declarations 0
  for word in "${words[@]:1}"; do
    @P@__unquoted "$word"
    word=$plain
    if [[ -n $expected ]]; then
      expected=
    elif [[ -n $dashes ]]; then
      position=$((position + 1))
    elif [[ $word == -- ]]; then
      dashes=1
    elif [[ $word == -?* ]]; then
      @P@__option_word "$word"
    elif ((position == 0 && ${#command_names[@]} > 0)) && @P@__command "$word"; then
      command=${command_ids[index]}
      @P@__declarations "$command"
      given=()
    else
      position=$((position + 1))
    fi
  done
  COMPREPLY=()
  @P@__unquoted "$cur"
  if [[ -n $expected ]]; then
    @P@__value "$expected" 0
  elif [[ -z $dashes && $plain == --*=* ]]; then
    @P@__long "$plain"
    word=${plain%%=*}
    ((index < 0)) || [[ -z ${value[index]} ]] || @P@__value "${value[index]}" $((${#word} + 1))
  elif [[ -z $dashes && $plain == -* ]]; then
    @P@__options
  elif ((${#command_names[@]} > 0)); then
    [[ -n $dashes || $position -gt 0 ]] || @P@__offer "${command_names[@]}"
  elif ((position < ${#positions[@]})); then
    @P@__value "${positions[position]}" 0
  elif [[ -n $further ]]; then
    @P@__value "$further" 0
  elif [[ -z $dashes ]]; then
    # No positional word fits here: the options are all there is.
    @P@__options
  fi
  [[ ${COMPREPLY[0]-} != *= ]] || compopt -o nospace 2>/dev/null
  return 0
}

)";

// How a value is completed, in the engine's words; `choices` numbers the
// lists of choices as they are written.
std::string completer_of(const completion_value& value,
                         std::vector<const completion_value*>& choices) {
  // Choices win over the kind: a value that lists choices and also has kind file is completed from
  // its list alone. The kind is looked at only when the list is empty.
  if (!value.choices.empty()) {
    // Only the address is kept, so the value must stay in place and unchanged until
    // write_bash_completion has written the lists at the end of the script. Equal lists are not
    // merged: two options with the same choices get two numbers.
    choices.push_back(&value);
    // The number is the index of the entry just added, so the first list of the script gives
    // "choices 0" and the third "choices 2". In the engine, __value strips the word "choices " and
    // passes the rest to __choices, whose case labels are these same indices.
    return "choices " + std::to_string(choices.size() - 1);
  }
  // These words are the patterns of the case in the engine's __value, so both sides must change
  // together. The first letter of "file" and "directory" also matters: __value turns it into the
  // compgen flag, -f or -d. "none" matches no pattern and so offers nothing, but it must not be
  // empty, because an empty entry tells the engine that the option takes no value at all.
  switch (value.kind) {
    case value_kind::none:
      return "none";
    case value_kind::file:
      return "file";
    case value_kind::directory:
      return "directory";
    case value_kind::command:
      return "command";
    case value_kind::hostname:
      return "hostname";
    case value_kind::user:
      return "user";
  }
  // Reached only when kind holds something other than the enumerators above; such a value is still
  // marked as taken, with nothing to offer.
  return "none";
}

// Writes one bash array assignment, such as long=('help' 'output') up to the quoting style.
// Entries are matched by position across arrays, so an empty word has to come out as an element of
// its own; dropping it would shift every later index. An empty list still gives name=(), which
// clears what the caller's array held before. The array name is written as it is and must be a
// plain shell identifier.
void write_array(std::ostream& out, const char* name, const std::vector<std::string>& words) {
  out << "      " << name << "=(";
  for (std::size_t index = 0; index < words.size(); ++index) {
    out << (index == 0 ? "" : " ") << quoted_for_sh(words[index]);
  }
  out << ")\n";
}

// Writes the case arm of __declarations for one command. It flattens the options into parallel
// arrays, gathers the subcommand names and positional completers, and only then prints, since bash
// has no records to hold an option whole. Lists of choices met on the way are added to `choices`,
// which is shared by all commands and printed later by write_bash_completion.
void write_declarations(std::ostream& out, std::size_t number, const numbered_command& numbered,
                        const std::vector<numbered_command>& commands,
                        std::vector<const completion_value*>& choices) {
  const completion_command& command = *numbered.command;
  std::vector<std::string> long_names;
  std::vector<std::string> short_names;
  std::vector<std::string> values;
  std::vector<std::string> attached;
  std::vector<std::string> repeats;
  // Each pass adds exactly one entry to all five vectors, so index i means the same option in
  // each. An option without a long or short name therefore keeps an empty entry instead of being
  // skipped.
  for (const completion_option& option : command.options) {
    long_names.push_back(option.long_name);
    short_names.push_back(option.short_name);
    // completer_of runs only for an option that takes a value, so a list of choices on any other
    // option gets no number and is not written.
    values.push_back(option.takes_value ? completer_of(option.value, choices) : "");
    // The engine tests this entry for being empty, so "no" must be "" here; a "0" would count as
    // set. An entry of "1" keeps the engine from reading the next word as the option's value, and
    // makes it offer both "--name=" and "--name".
    attached.emplace_back(option.takes_value && option.value_attached ? "1" : "");
    // Unlike attached, this entry is compared with the text 0: an option already given is left out
    // of the offers only when it is "0".
    repeats.emplace_back(option.repeatable ? "1" : "0");
  }
  std::vector<std::string> command_names;
  std::vector<std::string> command_ids;
  std::vector<std::string> positions;
  // Each subcommand is an index into `commands`. The same index is the case label its own
  // declarations are written under, so the engine can pass an entry of command_ids straight to
  // __declarations.
  for (const std::size_t subcommand : numbered.subcommands) {
    const completion_command& named = *commands[subcommand].command;
    command_names.push_back(named.name);
    command_names.insert(command_names.end(), named.aliases.begin(), named.aliases.end());
    // Growing the ids to the length of the names gives the name and all its aliases the same id.
    // With subcommand 1 called remove, alias rm, and subcommand 2 called list, the names are
    // remove, rm, list and the ids 1, 1, 2. The names of one subcommand must stay adjacent:
    // __command compares a match only with the one before it, which is how the prefix "r" counts
    // as one match here.
    command_ids.resize(command_names.size(), std::to_string(subcommand));
  }
  for (const completion_value& value : command.positionals.listed) {
    positions.push_back(completer_of(value, choices));
  }
  // Empty means that no further positional word is accepted, and the engine then offers the
  // options instead. An unlimited positional without a completer gives "none", which is not empty,
  // so nothing is offered in that case.
  const std::string further =
      command.positionals.unlimited ? completer_of(command.positionals.further, choices) : "";
  out << "    " << number << ")\n";
  // The names are those of the local arrays in the engine's main function, which bash lets the
  // called function assign. All eight are written even when empty: the engine calls __declarations
  // again once a subcommand is recognised, and an array left out would keep the entries of the
  // program.
  write_array(out, "long", long_names);
  write_array(out, "short", short_names);
  write_array(out, "value", values);
  write_array(out, "attached", attached);
  write_array(out, "repeats", repeats);
  write_array(out, "command_names", command_names);
  write_array(out, "command_ids", command_ids);
  write_array(out, "positions", positions);
  out << "      further=" << quoted_for_sh(further) << "\n      ;;\n";
}

}  // namespace

// Writes the script in four parts: the engine, the declarations, the choices and the registration.
// The declarations must come before the choices, because writing them is what collects and numbers
// the lists. The engine may stand first although it calls functions defined below it, since bash
// looks a function up when it is called.
void write_bash_completion(std::ostream& out, const completion_command& program) {
  // The prefix of every function in the script. The program name itself may hold characters that
  // do not suit a function name, so it goes through function_name_part here and is used unchanged
  // only in the comments and, quoted, in the final complete line.
  const std::string function_name = "_argvane_" + function_name_part(program.name);
  // The program must be entry 0, because the engine starts with __declarations 0 before it has
  // read a word.
  const std::vector<numbered_command> commands = number_commands(program);
  out << "# bash completion for " << program.name << ", written by argvane.\n"
      << "# Load it with: source FILE, or have bash-completion load it: save it as\n"
      << "# ~/.local/share/bash-completion/completions/" << program.name << "\n\n"
      << with_name(engine, function_name);

  // One vector serves all commands, so list numbers are unique in the whole script: if command 0
  // uses lists 0 and 1, the first list of command 1 is number 2.
  std::vector<const completion_value*> choices;
  // This legend goes into the script and describes what write_declarations prints; a change to the
  // arrays there needs the same change here.
  out << "# What command $1 declares (0 is the program), into the caller's arrays.\n"
      << "# Option i: long[i] and short[i] are its names without dashes ('' when it\n"
      << "# has none), value[i] how its value is completed ('' when it takes none),\n"
      << "# attached[i] 1 when the value is only read from the option's own word,\n"
      << "# repeats[i] 1 when it may be given again. Its subcommands are\n"
      << "# command_names and command_ids; positions[k] completes positional word k,\n"
      << "# further every one after them ('' when there are no more).\n"
      << function_name << "__declarations() {\n  case $1 in\n";
  for (std::size_t number = 0; number < commands.size(); ++number) {
    write_declarations(out, number, commands[number], commands, choices);
  }
  out << "  esac\n}\n\n";

  out << "# The choices of list $1, into the caller's array choices.\n"
      << function_name << "__choices() {\n  case $1 in\n";
  // The label is the index that completer_of put into "choices N", so the vector must not be
  // reordered or thinned out between the two loops.
  for (std::size_t number = 0; number < choices.size(); ++number) {
    out << "    " << number << ")\n";
    // Fills the array `choices` that __value declares as local before it calls __choices.
    write_array(out, "choices", choices[number]->choices);
    out << "      ;;\n";
  }
  // The "--" ends the options of complete, so a program name that begins with a dash is still read
  // as a command name.
  out << "  esac\n}\n\n"
      << "complete -F " << function_name << " -- " << quoted_for_sh(program.name) << "\n";
}

}  // namespace zorvat::argvane::detail
