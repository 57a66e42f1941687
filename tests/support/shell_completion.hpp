// Test helper: asks bash, zsh and fish themselves what they complete for
// partial command lines, after loading a generated completion script. Each
// shell runs once per table, in a scratch directory of its own, with an
// environment of the helper's making (no rc files, a private home, fixed
// terminal size) and under `timeout`.
//
// The words come back in one form for every shell: the whole word at the
// cursor as the program would receive it (no quotes or backslashes), without
// a trailing '/', and with the text before the cursor word's last '=' or ':'
// included ("--color=auto", where bash and zsh replace only "auto").
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace argvane_test {

namespace fs = std::filesystem;

// What a shell offered at one line: the words, and for each the description
// it shows (empty where it shows none; bash never does).
struct offered_words {
  std::set<std::string> words;
  std::map<std::string, std::string> descriptions;
};

inline std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void write_file(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary);
  out << text;
}

// `text` as one single-quoted word of bash and zsh.
inline std::string sh_word(const std::string& text) {
  std::string quoted = "'";
  for (const char character : text)
    quoted += character == '\'' ? "'\\''" : std::string(1, character);
  return quoted + "'";
}

// `text` as one single-quoted word of fish.
inline std::string fish_word(const std::string& text) {
  std::string quoted = "'";
  for (const char character : text) {
    if (character == '\'' || character == '\\') quoted += '\\';
    quoted += character;
  }
  return quoted + "'";
}

// Reads one shell word the way bash reads a reply that readline inserts:
// backslashes, single and double quotes are removed. A character that the
// shell would take for syntax or an expansion when left unquoted makes the
// result "<unquoted: WORD>", so that no expected word matches it.
// One pass over the reply, as the shell reads it.
inline std::string unquoted_reply(  // NOLINT(readability-function-cognitive-complexity)
    const std::string& reply) {
  const std::string syntax = " \t\n|&;<>()$`\"'\\*?[";
  std::string plain;
  char quote = 0;
  for (std::size_t at = 0; at < reply.size(); ++at) {
    const char character = reply[at];
    if (quote == '\'') {
      if (character == '\'')
        quote = 0;
      else
        plain += character;
    } else if (quote == '"') {
      if (character == '"') {
        quote = 0;
      } else if (character == '\\' && at + 1 < reply.size() &&
                 std::string("$`\"\\").find(reply[at + 1]) != std::string::npos) {
        plain += reply[++at];
      } else if (character == '$' || character == '`') {
        return "<unquoted: " + reply + ">";
      } else {
        plain += character;
      }
    } else if (character == '\\' && at + 1 < reply.size()) {
      plain += reply[++at];
    } else if (character == '\'' || character == '"') {
      quote = character;
    } else if (syntax.find(character) != std::string::npos ||
               (at == 0 && (character == '~' || character == '#'))) {
      return "<unquoted: " + reply + ">";
    } else {
      plain += character;
    }
  }
  if (quote != 0) return "<unquoted: " + reply + ">";
  return plain;
}

inline std::string without_trailing_slash(std::string word) {
  if (word.size() > 1 && word.back() == '/') word.pop_back();
  return word;
}

// The words bash makes of a command line for COMP_WORDS: split at blanks
// outside quotes, and each run of the other COMP_WORDBREAKS characters
// (outside quotes) a word of its own. `last_token` receives the index of
// the first word of the token at the cursor, `open_quote` whether that token
// ends inside quotes.
inline std::vector<std::string> bash_words(const std::string& line, std::size_t& last_token,
                                           bool& open_quote) {
  const std::string blanks = " \t\n";
  const std::string breaks = "><=;|&(:";
  std::vector<std::string> words;
  bool in_word = false;
  bool in_breaks = false;
  char quote = 0;
  last_token = 0;
  for (std::size_t at = 0; at < line.size(); ++at) {
    const char character = line[at];
    if (quote == 0 && blanks.find(character) != std::string::npos) {
      in_word = false;
      continue;
    }
    const bool is_break = quote == 0 && breaks.find(character) != std::string::npos;
    if (!in_word) last_token = words.size();
    if (!in_word || is_break != in_breaks) words.emplace_back();
    in_word = true;
    in_breaks = is_break;
    words.back() += character;
    if (quote == 0 && character == '\\' && at + 1 < line.size()) {
      words.back() += line[++at];
    } else if (quote == 0 && (character == '\'' || character == '"')) {
      quote = character;
    } else if (quote != 0 && character == quote) {
      quote = 0;
    }
  }
  if (!in_word) {
    last_token = words.size();
    words.emplace_back();
  }
  open_quote = quote != 0;
  return words;
}

// A directory for one run: the shells' home and configuration, the script,
// the drivers and their output, and `work`, where the shells run and the
// tests put the files that file completion is to find.
class scratch_directory {
 public:
  scratch_directory() {
    std::random_device seed;
    std::mt19937_64 random(seed());
    const fs::path base = fs::temp_directory_path();
    do {
      root = base / ("argvane-completion-" + std::to_string(random()));
    } while (!fs::create_directory(root));
    fs::create_directories(home() / ".ssh");
    fs::create_directories(work());
  }
  ~scratch_directory() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  scratch_directory(const scratch_directory&) = delete;
  scratch_directory& operator=(const scratch_directory&) = delete;

  const fs::path& path() const { return root; }
  fs::path home() const { return root / "home"; }
  fs::path work() const { return root / "work"; }

 private:
  fs::path root;
};

inline bool shell_available(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs `command` in the scratch directory's `work` with a clean environment
// (the directory's `bin` first on PATH); true when it exits with status 0.
// Its standard error goes to errors.txt.
inline bool run_in(const scratch_directory& scratch, const std::string& command) {
  const fs::path& root = scratch.path();
  const std::string environment = "env -i PATH=" + sh_word((root / "bin").string()) +
                                  ":\"$PATH\" HOME=" + sh_word(scratch.home().string()) +
                                  " ZDOTDIR=" + sh_word(scratch.home().string()) +
                                  " XDG_CONFIG_HOME=" + sh_word((root / "config").string()) +
                                  " XDG_DATA_HOME=" + sh_word((root / "data").string()) +
                                  " XDG_CACHE_HOME=" + sh_word((root / "cache").string()) +
                                  " HOSTFILE=" + sh_word((root / "hosts").string()) +
                                  " LC_ALL=C.UTF-8 TERM=xterm";
  const std::string full = "cd " + sh_word(scratch.work().string()) + " && " + environment +
                           " timeout 60 " + command + " 2>" +
                           sh_word((root / "errors.txt").string());
  return std::system(full.c_str()) == 0;
}

// The output of a driver: one block per line, each begun by a line "\x01".
inline std::vector<std::vector<std::string>> blocks_of(const std::string& output) {
  std::vector<std::vector<std::string>> blocks;
  std::istringstream in(output);
  std::string line;
  while (std::getline(in, line)) {
    if (line == "\x01") {
      blocks.emplace_back();
    } else if (!blocks.empty()) {
      blocks.back().push_back(line);
    }
  }
  return blocks;
}

// bash: sources the script (after bash-completion when asked), or has
// bash-completion's loader find it in its directory of completions (with
// `autoload`), then for each line sets COMP_WORDS, COMP_CWORD, COMP_LINE and
// COMP_POINT as bash does, calls the function that `complete -p` names for
// the program and prints COMPREPLY. compopt is replaced by a function that
// records "filenames": readline quotes such replies itself, the others are
// inserted as they are.
// The driver is written in one piece, as bash reads it.
inline std::vector<offered_words>
complete_in_bash(  // NOLINT(readability-function-cognitive-complexity)
    const scratch_directory& scratch, const std::string& script, const std::string& program,
    const std::vector<std::string>& lines, bool with_bash_completion, bool autoload = false) {
  const fs::path& root = scratch.path();
  std::ostringstream driver;
  driver << "COMP_WORDBREAKS=$' \\t\\n\"\\'><=;|&(:'\n";
  if (with_bash_completion) {
    driver << "source /usr/share/bash-completion/bash_completion || exit 1\n"
           << "declare -F _known_hosts_real >/dev/null || exit 1\n";
  }
  if (autoload) {
    fs::create_directories(root / "data" / "bash-completion" / "completions");
    write_file(root / "data" / "bash-completion" / "completions" / program, script);
    driver << "_completion_loader " << sh_word(program) << "\n"
           << "(( $? == 124 )) || exit 1\n";
  } else {
    write_file(root / "script.bash", script);
    driver << "source " << sh_word((root / "script.bash").string()) << " || exit 1\n";
  }
  driver << "compopt() { [[ \" $* \" != *' filenames '* ]] || argvane_filenames=1; }\n"
         << "registration=$(complete -p -- " << sh_word(program) << ") || exit 1\n"
         << "set -u  # the function works for users who set it too\n"
         << "function=${registration#*-F }\n"
         << "function=${function%% *}\n";
  for (const std::string& line : lines) {
    std::size_t token = 0;
    bool open_quote = false;
    const std::vector<std::string> words = bash_words(line, token, open_quote);
    driver << "COMP_WORDS=(";
    for (const std::string& word : words) driver << " " << sh_word(word);
    driver << ")\nCOMP_CWORD=" << words.size() - 1 << "\nCOMP_LINE=" << sh_word(line)
           << "\nCOMP_POINT=" << line.size() << "\n"
           << "COMPREPLY=()\nargvane_filenames=\n\"$function\" " << sh_word(program) << " "
           << sh_word(words.back()) << " "
           << sh_word(words.size() > 1 ? words[words.size() - 2] : "")
           << "\nprintf '\\001\\n%s\\n' \"$argvane_filenames\"\n"
           << "(( ${#COMPREPLY[@]} == 0 )) || printf '%s\\n' \"${COMPREPLY[@]}\"\n";
  }
  write_file(root / "driver.bash", driver.str());
  if (!run_in(scratch, "bash --norc --noprofile " + sh_word((root / "driver.bash").string()) +
                           " >" + sh_word((root / "output.txt").string()))) {
    ADD_FAILURE() << "bash failed:\n" << read_file(root / "errors.txt");
    return {};
  }
  const auto blocks = blocks_of(read_file(root / "output.txt"));
  std::vector<offered_words> offered(lines.size());
  for (std::size_t row = 0; row < lines.size() && row < blocks.size(); ++row) {
    std::size_t token = 0;
    bool open_quote = false;
    const std::vector<std::string> words = bash_words(lines[row], token, open_quote);
    // The part of the token that readline keeps: every word of it but the
    // last, unless the last is a run of break characters (then all of it);
    // in a quote left open, the text before the quote.
    std::string kept;
    const bool last_is_break =
        !words.back().empty() && words.back().find_first_not_of("><=;|&(:") == std::string::npos;
    for (std::size_t index = token; index + (last_is_break ? 0 : 1) < words.size(); ++index) {
      kept += words[index];
    }
    if (open_quote) kept += words.back().substr(0, words.back().find_first_of("'\""));
    // Readline quotes file names itself, and inserts other replies as they
    // are; in a quote left open, it inserts them into the quote.
    const bool filenames = !blocks[row].empty() && blocks[row][0] == "1";
    for (std::size_t index = 1; index < blocks[row].size(); ++index) {
      const std::string& reply = blocks[row][index];
      const bool raw = filenames || open_quote;
      const std::string word = unquoted_reply(kept) + (raw ? reply : unquoted_reply(reply));
      offered[row].words.insert(without_trailing_slash(word));
    }
  }
  if (blocks.size() != lines.size()) ADD_FAILURE() << "bash answered " << blocks.size() << " lines";
  return offered;
}

// fish: sources the script (or finds it in a directory of
// $fish_complete_path, as PROGRAM.fish) and asks `complete -C` for each line;
// each answer is a word, then a tab and its description.
inline std::vector<offered_words> complete_in_fish(const scratch_directory& scratch,
                                                   const std::string& script,
                                                   const std::vector<std::string>& lines,
                                                   const std::string& autoload_program = "") {
  const fs::path& root = scratch.path();
  std::ostringstream driver;
  if (autoload_program.empty()) {
    write_file(root / "script.fish", script);
    driver << "source " << fish_word((root / "script.fish").string()) << "; or exit 1\n";
  } else {
    // fish loads the completions of commands that exist.
    fs::create_directories(root / "bin");
    write_file(root / "bin" / autoload_program, "#!/bin/sh\n");
    fs::permissions(root / "bin" / autoload_program, fs::perms::owner_all);
    fs::create_directories(root / "completions");
    write_file(root / "completions" / (autoload_program + ".fish"), script);
    driver << "set fish_complete_path " << fish_word((root / "completions").string())
           << " $fish_complete_path\n";
  }
  for (const std::string& line : lines) {
    driver << "printf '\\001\\n'\ncomplete -C " << fish_word(line) << "\n";
  }
  write_file(root / "driver.fish", driver.str());
  if (!run_in(scratch, "fish --no-config " + sh_word((root / "driver.fish").string()) + " >" +
                           sh_word((root / "output.txt").string()))) {
    ADD_FAILURE() << "fish failed:\n" << read_file(root / "errors.txt");
    return {};
  }
  const auto blocks = blocks_of(read_file(root / "output.txt"));
  if (blocks.size() != lines.size()) ADD_FAILURE() << "fish answered " << blocks.size() << " lines";
  std::vector<offered_words> offered(lines.size());
  for (std::size_t row = 0; row < lines.size() && row < blocks.size(); ++row) {
    for (const std::string& answer : blocks[row]) {
      const std::size_t tab = answer.find('\t');
      const std::string word = without_trailing_slash(answer.substr(0, tab));
      offered[row].words.insert(word);
      offered[row].descriptions[word] = tab == std::string::npos ? "" : answer.substr(tab + 1);
    }
  }
  return offered;
}

// zsh: an interactive zsh in a pseudo-terminal of the zpty module loads
// compinit and the script (sourced, or autoloaded from $fpath as _PROGRAM),
// then one key runs a widget that completes every line in turn. compadd is
// wrapped to append what each call adds to a capture file: its words, whole
// (IPREFIX, prefixes and the suffix included), and their descriptions.
inline std::vector<offered_words> complete_in_zsh(const scratch_directory& scratch,
                                                  const std::string& script,
                                                  const std::vector<std::string>& lines,
                                                  const std::string& autoload_program = "") {
  const fs::path& root = scratch.path();
  const fs::path capture = root / "capture.txt";
  std::ostringstream setup;
  setup << "bindkey -e\n"
        << "unset zle_bracketed_paste\n"
        << "unsetopt prompt_sp prompt_cr beep\n"
        << "PS1='' RPS1=''\n";
  if (autoload_program.empty()) {
    write_file(root / "script.zsh", script);
  } else {
    fs::create_directories(root / "functions");
    write_file(root / "functions" / ("_" + autoload_program), script);
    setup << "fpath=(" << sh_word((root / "functions").string()) << " $fpath)\n";
  }
  setup << "autoload -Uz compinit && compinit -u -D\n"
        << "zstyle ':completion:*' list-grouped false\n";
  if (autoload_program.empty())
    setup << "source " << sh_word((root / "script.zsh").string()) << "\n";
  setup << "argvane_capture=" << sh_word(capture.string()) << "\n"
        << R"(compadd() {
  if (( ${@[(I)-[OAD]]} )); then
    builtin compadd "$@"
    return
  fi
  local -A argvane_options
  zparseopts -E -A argvane_options P: S: p: s: d: I: i: q Q f W: J: V: X: x: r: R: M: F: o: E: \
    1 2 U l k a n
  local -a argvane_words argvane_shown
  [[ -z ${argvane_options[-d]-} ]] || argvane_shown=("${(@P)argvane_options[-d]}")
  builtin compadd -O argvane_words -D argvane_shown "$@"
  local at quoted=${+argvane_options[-Q]}
  for (( at = 1; at <= $#argvane_words; at++ )); do
    print -r -- "$quoted$IPREFIX${argvane_options[-p]-}${argvane_options[-P]-}$argvane_words[at]${argvane_options[-S]-}"$'\t'"${argvane_shown[at]-}" >>$argvane_capture
  done
  builtin compadd "$@"
}
argvane_complete_lines() {
  local line
  for line in "${argvane_lines[@]}"; do
    print -r -- $'\001' >>$argvane_capture
    BUFFER=$line
    CURSOR=$#BUFFER
    zle complete-word
    BUFFER=
  done
  print -n argvane_done
}
zle -N argvane_complete_lines
bindkey '^X^Y' argvane_complete_lines
)";
  setup << "argvane_lines=(";
  for (const std::string& line : lines) setup << " " << sh_word(line);
  setup << ")\nprint -n argvane_$'ready'\n";
  write_file(root / "setup.zsh", setup.str());
  write_file(capture, "");
  std::ostringstream driver;
  driver << "zmodload zsh/zpty || exit 1\n"
         << "zpty -b shell 'COLUMNS=200 LINES=50 zsh -f -i'\n"
         << "zpty -w shell " << sh_word("source " + sh_word((root / "setup.zsh").string())) << "\n"
         << "# Reads the shell's output until $1 shows.\n"
         << "await() {\n"
         << "  local output= chunk\n"
         << "  while [[ $output != *$1* ]]; do\n"
         << "    zpty -r -t shell chunk && output+=$chunk || sleep 0.02\n"
         << "  done\n"
         << "}\n"
         << "await argvane_ready\n"
         << "zpty -w -n shell $'\\C-x\\C-y'\n"
         << "await argvane_done\n"
         << "zpty -d shell\n";
  write_file(root / "driver.zsh", driver.str());
  if (!run_in(scratch, "zsh -f " + sh_word((root / "driver.zsh").string()))) {
    ADD_FAILURE() << "zsh failed:\n" << read_file(root / "errors.txt");
    return {};
  }
  const auto blocks = blocks_of(read_file(capture));
  if (blocks.size() != lines.size()) ADD_FAILURE() << "zsh answered " << blocks.size() << " lines";
  std::vector<offered_words> offered(lines.size());
  for (std::size_t row = 0; row < lines.size() && row < blocks.size(); ++row) {
    for (const std::string& answer : blocks[row]) {
      const std::size_t tab = answer.find('\t');
      // "1" before the word: compadd -Q, the word is quoted already.
      std::string word = answer.substr(1, tab - 1);
      if (answer[0] == '1') word = unquoted_reply(word);
      word = without_trailing_slash(word);
      const std::string shown = tab == std::string::npos ? "" : answer.substr(tab + 1);
      const std::size_t separator = shown.find(" -- ");
      offered[row].words.insert(word);
      offered[row].descriptions[word] =
          separator == std::string::npos ? "" : shown.substr(separator + 4);
    }
  }
  return offered;
}

}  // namespace argvane_test
