// Shell completion, tested in the shells themselves: the generated scripts
// are loaded into bash (with and without bash-completion), zsh and fish,
// which are asked what they complete for tables of partial command lines.
// Three programs: the image processor of the examples, declared with
// options_description (the public write_completion); a git-like tool with
// subcommands, choices and every kind of value; and a tool whose names and
// help texts are full of characters that the shells treat specially (these
// two built as completion models).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../src/completion/completion_model.hpp"
#include "support/expect_error.hpp"
#include "support/shell_completion.hpp"
#include "zorvat/argvane/completion.hpp"
#include "zorvat/argvane/options_description.hpp"
#include "zorvat/argvane/positional_options.hpp"
#include "zorvat/argvane/subcommand.hpp"
#include "zorvat/argvane/typed_value.hpp"
#include "zorvat/argvane/value_kind.hpp"
#include "zorvat/argvane/value_semantic.hpp"

namespace {

namespace fs = std::filesystem;
using namespace zorvat::argvane;
using argvane_test::offered_words;
using argvane_test::scratch_directory;
using detail::completion_command;
using detail::completion_option;
using detail::completion_value;

// One partial command line (the cursor at its end) and the words offered
// there, in the form of shell_completion.hpp, with "--name=" for an option
// that takes a value.
struct completion_case {
  std::string line;
  // A set, so neither the order of the offers nor a repeated offer matters. An empty set is a real
  // expectation: nothing at all may be offered there.
  std::set<std::string> expected;
  // fish offers again options that were given already: what it offers where
  // that makes a difference.
  std::optional<std::set<std::string>> fish_expected = std::nullopt;
  // The expected words are among those offered (lists the system makes, such
  // as its commands).
  bool includes = false;
};

// A word's description as zsh and fish show it.
struct description_case {
  // Lines may repeat across rows, since each row checks the description of just one of the words
  // offered at its line.
  std::string line;
  // Given in the bash form, with "=" for an option that takes a value; check_descriptions converts
  // it before looking it up for fish.
  std::string word;
  std::string description;
};

// Both bash values load the same script. They are kept apart because bash-completion changes the
// environment the script runs in, so each has to pass the tables by itself.
enum class tested_shell { bash, bash_with_bash_completion, zsh, fish };

// Gives the text for failure traces and for PrintTo. These names may hold spaces and dashes, which
// GoogleTest does not accept in test names, so test_name has a list of its own.
const char* name_of(tested_shell which) {
  switch (which) {
    case tested_shell::bash:
      return "bash";
    case tested_shell::bash_with_bash_completion:
      return "bash with bash-completion";
    case tested_shell::zsh:
      return "zsh";
    case tested_shell::fish:
      return "fish";
  }
  // Reached only with a value outside the enumeration. Without a default label in the switch,
  // compilers can warn when a new enumerator is not handled above.
  return "";
}

// GoogleTest finds the printer of a test parameter by this name.
void PrintTo(tested_shell which, std::ostream* out) {  // NOLINT(readability-identifier-naming)
  *out << name_of(which);
}

// Maps the tested environment to the library's shell. The two bash variants fall through to
// shell::bash, and run_lines tells them apart later.
shell script_shell(tested_shell which) {
  if (which == tested_shell::zsh) return shell::zsh;
  if (which == tested_shell::fish) return shell::fish;
  return shell::bash;
}

// The reason to skip when the shell is missing, else "".
std::string missing(tested_shell which) {
  // Names the executable to look for; both bash variants need "bash", and what the second needs
  // besides is checked further down.
  const std::string name = which == tested_shell::zsh    ? "zsh"
                           : which == tested_shell::fish ? "fish"
                                                         : "bash";
  if (!argvane_test::shell_available(name)) return name + " is not installed";
  // An installed zsh can still lack this module, in which case zmodload fails and the command ends
  // with a nonzero status. The -f keeps the user's own startup files from influencing the answer.
  if (which == tested_shell::zsh && std::system("zsh -fc 'zmodload zsh/zpty' 2>/dev/null") != 0) {
    return "zsh has no zpty module";
  }
  // Looks in one fixed place, so a bash-completion installed elsewhere counts as missing and its
  // tests are skipped, not failed.
  if (which == tested_shell::bash_with_bash_completion &&
      !fs::exists("/usr/share/bash-completion/bash_completion")) {
    return "bash-completion is not installed";
  }
  return "";
}

// fish writes an option that takes a value without the '='.
std::set<std::string> in_fish_form(const std::set<std::string>& words) {
  // Being a set, the result also merges the two forms of an option with an optional value:
  // "--decorate" and "--decorate=" both end up as "--decorate".
  std::set<std::string> result;
  for (std::string word : words) {
    // Strips only a final "=" from a word that begins with a dash. "--format=" becomes "--format",
    // while "--config=a.txt" and the choice "k=v" stay whole because their last character is
    // another one. The loop copies each word so that it can be shortened.
    if (word.size() > 1 && word[0] == '-' && word.back() == '=') word.pop_back();
    result.insert(word);
  }
  return result;
}

// zsh offers an option whose value is optional ("--name=" and "--name" in
// bash) in one form: "--name=".
std::set<std::string> in_zsh_form(const std::set<std::string>& words) {
  std::set<std::string> result;
  for (const std::string& word : words) {
    // Drops a long name only when the same name with "=" is in the set too. From {"--decorate",
    // "--decorate=", "-d"} the first goes; "--decorate=" stays because "--decorate==" is not
    // there, and "-d" stays because it does not begin with two dashes.
    if (word.size() < 3 || word.compare(0, 2, "--") != 0 || words.count(word + "=") == 0) {
      result.insert(word);
    }
  }
  return result;
}

// The files the tests complete: two plain ones, one with a space, one that
// begins with a dash, and two directories.
void make_files(const scratch_directory& scratch) {
  // The space tests the quoting of offered words, and the leading dash tests that a file can be
  // told from an option: "-dash.txt" is expected as a positional word after "--", as in "imgproc
  // -- -". A file added here must be added to all_files as well.
  for (const char* file : {"a.txt", "b.cfg", "my file", "-dash.txt"}) {
    argvane_test::write_file(scratch.work() / file, "");
  }
  fs::create_directories(scratch.work() / "docs");
  fs::create_directories(scratch.work() / "sub");
  // Lies one level down, so it is missing from all_files and shows up only when the line already
  // names the directory, as in "imgproc sub/".
  argvane_test::write_file(scratch.work() / "sub" / "inner.txt", "");
  // The one host every shell knows: from ssh's known hosts (zsh, fish,
  // bash-completion) and from HOSTFILE (bash alone).
  argvane_test::write_file(scratch.home() / ".ssh" / "known_hosts",
                           "alpha.example ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIHRlc3Q\n");
  // The same name as in known_hosts, in the format of a hosts file, with the address first. Every
  // shell can therefore be held to one expected word, "alpha.example".
  argvane_test::write_file(scratch.path() / "hosts", "192.0.2.1 alpha.example\n");
}

// Mirrors the top level of what make_files creates, directories without a trailing slash. Options
// that take a directory are expected to offer only "docs" and "sub" of these.
const std::set<std::string> all_files = {"a.txt", "b.cfg", "my file", "-dash.txt", "docs", "sub"};

// Runs `lines` in `which` after loading `script` (or, with `autoload`,
// installing it where the shell finds the completion of that program); the
// words offered at each line.
std::vector<offered_words> run_lines(tested_shell which, const std::string& script,
                                     const std::string& program,
                                     const std::vector<std::string>& lines,
                                     const std::string& autoload = "") {
  // Each call gets a directory of its own, freshly filled, so one shell's run starts from the same
  // files as another's. The lines of a single call share it.
  scratch_directory scratch;
  make_files(scratch);
  std::vector<offered_words> offered;
  switch (which) {
    case tested_shell::bash:
    case tested_shell::bash_with_bash_completion:
      // Bash is told only whether to install the script, since `program` already carries the name;
      // zsh and fish receive the name itself in `autoload`. In all three, an empty `autoload`
      // means that the script is loaded directly.
      offered = argvane_test::complete_in_bash(scratch, script, program, lines,
                                               which == tested_shell::bash_with_bash_completion,
                                               !autoload.empty());
      break;
    case tested_shell::zsh:
      offered = argvane_test::complete_in_zsh(scratch, script, lines, autoload);
      break;
    case tested_shell::fish:
      offered = argvane_test::complete_in_fish(scratch, script, lines, autoload);
      break;
  }
  return offered;
}

// Renders a set for comparison and for failure messages, for example {[a.txt], [my file]}. The
// brackets keep a word with a space apart from two words, and make an empty word visible.
std::string joined(const std::set<std::string>& words) {
  std::string text;
  // The text is empty only before the first word, so that word gets the opening brace and later
  // ones a comma. A set without words never enters the loop and is written as {} below.
  for (const std::string& word : words) text += (text.empty() ? "{" : ", ") + ("[" + word + "]");
  return text.empty() ? "{}" : text + "}";
}

// Asks for all lines in one run of the shell, then matches answers to rows by position. The
// expected words are written in the bash form and converted here, so a single table serves all
// shells.
void check_cases(tested_shell which, const std::string& script, const std::string& program,
                 const std::vector<completion_case>& cases, const std::string& autoload = "") {
  std::vector<std::string> lines;
  lines.reserve(cases.size());
  for (const completion_case& row : cases) lines.push_back(row.line);
  const std::vector<offered_words> offered = run_lines(which, script, program, lines, autoload);
  // The loop below indexes both vectors with the same number, so a differing count must stop here.
  // The ASSERT leaves only this function; a caller that loops over shells or tables goes on with
  // its next turn.
  ASSERT_EQ(offered.size(), cases.size());
  for (std::size_t row = 0; row < cases.size(); ++row) {
    const completion_case& expected_row = cases[row];
    SCOPED_TRACE(std::string(name_of(which)) + ": \"" + expected_row.line + "\"");
    std::set<std::string> expected = expected_row.expected;
    std::set<std::string> words = offered[row].words;
    if (which == tested_shell::fish) {
      // The fish list replaces the common one where a row has it, and is then converted. For
      // "imgproc --format png --f" the common list is empty, but fish is held to {"--format="},
      // which becomes {"--format"}.
      expected = in_fish_form(expected_row.fish_expected.value_or(expected));
      // fish offers "--name=" itself for an option whose value is optional.
      words = in_fish_form(words);
    }
    // Only the expected set is converted: zsh must really offer the single form "--name=", and an
    // extra "--name" from the shell would still fail the row.
    if (which == tested_shell::zsh) expected = in_zsh_form(expected);
    // Such a row checks for a subset: each expected word must be offered, and others beside it are
    // no failure.
    if (expected_row.includes) {
      for (const std::string& word : expected) {
        EXPECT_EQ(words.count(word), 1u) << word << " not among " << joined(words);
      }
    } else {
      // Compares the rendered texts and not the sets, so a failure prints both lists in full, with
      // the words in sorted order.
      EXPECT_EQ(joined(words), joined(expected));
    }
  }
}

// Works like check_cases, but looks up one word per row in the descriptions of the offer. Its
// callers use it for zsh and fish only, the two that show descriptions.
void check_descriptions(tested_shell which, const std::string& script, const std::string& program,
                        const std::vector<description_case>& cases) {
  std::vector<std::string> lines;
  lines.reserve(cases.size());
  for (const description_case& row : cases) lines.push_back(row.line);
  const std::vector<offered_words> offered = run_lines(which, script, program, lines);
  ASSERT_EQ(offered.size(), cases.size());
  for (std::size_t row = 0; row < cases.size(); ++row) {
    SCOPED_TRACE(std::string(name_of(which)) + ": \"" + cases[row].line + "\"");
    // in_fish_form works on sets, so the word goes in as a set of one and comes out as its first
    // element. That set is a temporary that ends with this statement, which is why `word` must be
    // a copy and not a reference.
    const std::string word =
        which == tested_shell::fish ? *in_fish_form({cases[row].word}).begin() : cases[row].word;
    const auto found = offered[row].descriptions.find(word);
    // Must be fatal: the next line dereferences the iterator, which is not allowed for end().
    ASSERT_NE(found, offered[row].descriptions.end()) << word << " not offered";
    EXPECT_EQ(found->second, cases[row].description);
  }
}

// Starts from a completion model, skipping the declarations. Tests can thus feed the writer names
// and values directly, whether or not options_description would accept them.
std::string script_for(shell which, const completion_command& program) {
  std::ostringstream out;
  detail::write_completion_script(out, which, program);
  return out.str();
}

// ---------------------------------------------------------------------------
// The example programs, each asked for its script with --completion SHELL:
// the image processor (write_completion of an options_description) and the
// git-like tool (write_completion of a command_set).

// The example program `name`, built next to the tests (build/examples).
fs::path example_program(const std::string& name) {
  // With an error code, read_symlink reports failure instead of throwing. On a system without
  // /proc the result is an empty path, which the callers treat like a program that was not built,
  // and skip.
  std::error_code failed;
  const fs::path self = fs::read_symlink("/proc/self/exe", failed);
  if (failed) return {};
  // The first parent_path removes the test's file name, the second its directory:
  // build/tests/completion_test leads to build/examples/imgproc. Moving either directory in the
  // build breaks this relation.
  return self.parent_path().parent_path() / "examples" / name;
}

// What `program --completion SHELL` prints; "" when it fails.
std::string example_script(const fs::path& program, shell which) {
  // Spells the shell as the example programs expect it after --completion, the same three words
  // that the tables expect as choices of that option.
  const std::string name = which == shell::zsh ? "zsh" : which == shell::fish ? "fish" : "bash";
  // popen passes the command to sh, so the path goes through sh_word first; a build directory may
  // contain spaces.
  const std::string command = argvane_test::sh_word(program.string()) + " --completion " + name;
  std::string script;
  FILE* output = popen(command.c_str(), "r");
  if (output == nullptr) return script;
  char buffer[4096];
  // The condition does the reading, so the loop has no step of its own. It ends at a read of zero
  // bytes, which is the end of the output or an error.
  for (std::size_t read = 0; (read = fread(buffer, 1, sizeof buffer, output)) > 0;) {
    script.append(buffer, read);
  }
  // Output is kept only when the program ended with status 0. A program that printed half a script
  // and then failed gives "", which the caller can recognise.
  return pclose(output) == 0 ? script : std::string();
}

// The long names stand apart from the short ones because "--" offers only these, while a single
// "-" offers both. An "=" at the end marks an option that takes a value.
const std::set<std::string> imgproc_long_options = {
    "--help",      "--config=",      "--verbose",     "--completion=", "--include=",
    "--recursive", "--no-recursive", "--output=",     "--format=",     "--quality=",
    "--threads=",  "--scale=",       "--print-config"};

std::set<std::string> imgproc_options() {
  std::set<std::string> words = imgproc_long_options;
  // Short names carry no "=" even when they take a value: "-c" does, as the row "imgproc -c b"
  // shows by completing a file after it.
  words.insert({"-h", "-c", "-v", "-I", "-r", "-o", "-f", "-q", "-j"});
  return words;
}

// Takes its first set by value, so the shared constants stay as they are. Removing a word that is
// not in the set has no effect.
std::set<std::string> without(std::set<std::string> words, const std::set<std::string>& removed) {
  for (const std::string& word : removed) words.erase(word);
  return words;
}

// Follows the declarations of the example program, so a change to its options needs a change here.
// Most rows give one list for all shells; a third member is fish's own. Once "-h" is given, both
// its names disappear from the common list, while "--include=" is still offered after two uses
// because it may repeat.
std::vector<completion_case> imgproc_cases() {
  return {
      {"imgproc ", all_files},
      {"imgproc -", imgproc_options()},
      {"imgproc --", imgproc_long_options},
      {"imgproc --q", {"--quality="}},
      {"imgproc --co", {"--config=", "--completion="}},
      // Only the options that help shows: --input is a positional argument.
      {"imgproc --in", {"--include="}},
      {"imgproc --format ", {"png", "jpeg", "jpg", "webp"}},
      {"imgproc -f j", {"jpeg", "jpg"}},
      // A negatable switch: both names.
      {"imgproc --no", {"--no-recursive"}},
      {"imgproc --rec", {"--recursive"}},
      {"imgproc --format=w", {"--format=webp"}},
      {"imgproc --completion ", {"bash", "zsh", "fish"}},
      {"imgproc --config ", all_files},
      {"imgproc --config=",
       {"--config=a.txt", "--config=b.cfg", "--config=my file", "--config=-dash.txt",
        "--config=docs", "--config=sub"}},
      {"imgproc -c b", {"b.cfg"}},
      {"imgproc --output ", {"docs", "sub"}},
      {"imgproc -I d", {"docs"}},
      // Numbers: nothing to complete.
      {"imgproc --quality ", {}},
      {"imgproc -j 4 --scale ", {}},
      {"imgproc my\\ f", {"my file"}},
      {"imgproc sub/", {"sub/inner.txt"}},
      {"imgproc --verbose --v", {}, {{"--verbose"}}},
      {"imgproc -h -", without(imgproc_options(), {"--help", "-h"}), imgproc_options()},
      {"imgproc --format png --f", {}, {{"--format="}}},
      {"imgproc -I docs -I sub --inc", {"--include="}},
      {"imgproc a.txt -j 4 b", {"b.cfg"}},
      {"imgproc -- ", all_files},
      {"imgproc -- -", {"-dash.txt"}},
  };
}

// --manual and --markdown are hidden: left out of help, but completed.
const std::set<std::string> vcs_example_globals = {"--directory=",  "-C",       "--verbose", "-v",
                                                   "--completion=", "--manual", "--markdown"};
// Expected after "commit", its alias "ci" and the prefix "com" alike, as all three lead to the
// same command.
const std::set<std::string> vcs_example_commit = {"--message=", "-m", "--all", "-a"};

// Two rules show in the rows for "remote add". After one word the next position is free text, so
// nothing is offered; after both words no position is left, so the options are offered even
// without a dash. "vcs commit " gives options for the same reason.
std::vector<completion_case> vcs_example_cases() {
  return {
      {"vcs ", {"commit", "ci", "remote", "help"}},
      {"vcs c", {"commit", "ci"}},
      {"vcs ci -", vcs_example_commit},
      {"vcs -", vcs_example_globals},
      {"vcs --", {"--directory=", "--verbose", "--completion=", "--manual", "--markdown"}},
      {"vcs --comp", {"--completion="}},
      {"vcs --completion ", {"bash", "zsh", "fish"}},
      {"vcs --completion=z", {"--completion=zsh"}},
      {"vcs -C ", {"docs", "sub"}},
      {"vcs -C docs ", {"commit", "ci", "remote", "help"}},
      {"vcs -v -", without(vcs_example_globals, {"--verbose", "-v"}), vcs_example_globals},
      // After "--" no word names a command.
      {"vcs -- ", {}},
      {"vcs commit -", vcs_example_commit},
      {"vcs com -", vcs_example_commit},
      {"vcs -C docs commit --", {"--message=", "--all"}},
      {"vcs commit -m x -", {"--all", "-a"}, vcs_example_commit},
      {"vcs commit -m ", {}},
      // The global options stand before the command only.
      {"vcs commit --dir", {}},
      {"vcs commit ", vcs_example_commit},
      {"vcs remote ", {"add"}},
      {"vcs remote add -", {"--name=", "--url="}},
      {"vcs rem add origin ", {}},
      {"vcs remote add origin https://example.org/vcs.git ", {"--name=", "--url="}},
      {"vcs help -", {"--topic="}},
  };
}

// The program's name serves three purposes: finding the executable, naming the command whose
// completion is asked for, and labelling failures.
struct example_table {
  std::string program;
  std::vector<completion_case> cases;
};

// Adds nothing to its base. A fixture class of its own gives these tests their own suite, which
// has to be instantiated with the shells at the end of the parameterized tests.
class example_completion : public testing::TestWithParam<tested_shell> {};

TEST_P(example_completion, completes_the_example_programs) {
  // GTEST_SKIP returns from the test body, so nothing below runs without the shell. The reason is
  // kept in a variable so that the checks, which may start a zsh, run only once.
  if (const std::string reason = missing(GetParam()); !reason.empty()) GTEST_SKIP() << reason;
  const std::vector<example_table> tables = {{"imgproc", imgproc_cases()},
                                             {"vcs", vcs_example_cases()}};
  for (const example_table& table : tables) {
    SCOPED_TRACE(table.program);
    const fs::path program = example_program(table.program);
    // Skips the whole test, not just this turn of the loop: when the first program is absent, the
    // second one is not tried.
    if (!fs::exists(program)) GTEST_SKIP() << program << " is not built";
    const std::string script = example_script(program, script_shell(GetParam()));
    // A program that exists but prints no script, or ends with an error, is a failure and not a
    // reason to skip.
    ASSERT_FALSE(script.empty()) << program << " --completion failed";
    check_cases(GetParam(), script, table.program, table.cases);
  }
}

// ---------------------------------------------------------------------------
// A git-like tool: global options, subcommands nested two deep, choices, and
// values of every kind.

completion_option flag(const std::string& long_name, const std::string& short_name,
                       const std::string& help, bool repeatable = false) {
  // Fills in only what a switch needs and leaves the members about values at their defaults;
  // valued and attached build on the result and set those.
  completion_option option;
  option.long_name = long_name;
  option.short_name = short_name;
  option.help = help;
  option.repeatable = repeatable;
  return option;
}

completion_option valued(const std::string& long_name, const std::string& short_name,
                         const std::string& help, completion_value value) {
  // Goes through flag with its default for `repeatable`, so an option with a value made here may
  // be given once.
  completion_option option = flag(long_name, short_name, help);
  option.takes_value = true;
  option.value = std::move(value);
  return option;
}

// An option with an implicit value: its value only in its own word.
completion_option attached(completion_option option) {
  // Meant to be wrapped around valued. The effect shows in the tables: "--decorate=" offers
  // "short" and "full", but "--decorate " goes on to the subcommands, because the next word is not
  // its value.
  option.value_attached = true;
  return option;
}

// Leaves the list of choices empty, so the kind alone decides what is offered; one_of does the
// reverse, with choices and the kind none.
completion_value of_kind(value_kind kind) { return completion_value{{}, kind}; }
completion_value one_of(std::vector<std::string> choices) {
  return completion_value{std::move(choices), value_kind::none};
}

// Builds the model by hand, so these tests exercise the script writer independently of how
// declarations are turned into a model. The tests reach into it by index, so the order of the
// subcommands matters.
completion_command version_control() {
  completion_command vcs;
  vcs.name = "vcs";
  // Only "verbose" may repeat, which is why "vcs -v -v -" still offers every global option.
  // "decorate" is the one with an attached value and so the one that appears in two forms in
  // vcs_options.
  vcs.options = {
      flag("verbose", "v", "say more; may be repeated", true),
      valued("directory", "C", "run as if started in DIR", of_kind(value_kind::directory)),
      valued("color", "", "when to color the output", one_of({"never", "always", "auto"})),
      valued("owner", "", "the owner of new files", of_kind(value_kind::user)),
      valued("editor", "", "the program that edits messages", of_kind(value_kind::command)),
      attached(valued("decorate", "d", "how to mark names", one_of({"short", "full"})))};

  completion_command commit;
  commit.name = "commit";
  commit.summary = "record changes";
  commit.options = {valued("message", "m", "the commit message", of_kind(value_kind::none)),
                    flag("amend", "", "replace the last commit"),
                    flag("all", "a", "commit every changed file")};
  // Says nothing about what the further words are. The row "vcs commit " expects all files, so it
  // also checks the default kind of a position.
  commit.positionals.unlimited = true;

  completion_command add;
  add.name = "add";
  add.summary = "add a remote";
  add.options = {flag("fetch", "f", "fetch at once")};
  // Two positions of different kinds: nothing is offered for the first, host names for the second.
  // In "vcs -v remote add origin alp" the word "origin" fills the first, so "alp" is completed to
  // "alpha.example".
  add.positionals.listed = {of_kind(value_kind::none), of_kind(value_kind::hostname)};

  completion_command remove;
  remove.name = "remove";
  remove.summary = R"(remove a remote (C:\temp\x, a\\b))";
  remove.positionals.listed = {one_of({"origin", "upstream"})};

  completion_command remote;
  remote.name = "remote";
  // The colon is deliberate test data: zsh's completion functions use it to separate a word from
  // its description, so an unquoted one would cut the text.
  remote.summary = "manage: remote repositories";
  // Both this assignment and the next copy the commands, so each command must be complete before
  // it is put into its parent. A change to `add` or `remote` after that would not reach `vcs`.
  remote.subcommands = {add, remove};
  vcs.subcommands = {commit, remote};
  return vcs;
}

// Holds both "--decorate" and "--decorate=", as bash offers them. in_zsh_form drops the first and
// in_fish_form merges the two.
const std::set<std::string> vcs_options = {"--verbose",   "-v",       "--directory=", "-C",
                                           "--color=",    "--owner=", "--editor=",    "--decorate",
                                           "--decorate=", "-d"};
const std::set<std::string> commit_options = {"--message=", "-m", "--amend", "--all", "-a"};

// Some rows depend on how words before the cursor are read. In "vcs commit -am x -" the cluster
// gives "-a" and "-m", and "x" is the message, so only "--amend" remains. "--owner roo" relies on
// a system where "root" is the only user that begins so, while "--editor ech" allows other
// commands beside "echo".
std::vector<completion_case> vcs_cases() {
  return {
      {"vcs ", {"commit", "remote"}},
      {"vcs c", {"commit"}},
      {"vcs -", vcs_options},
      {"vcs -v -v -", vcs_options},
      {"vcs --color ", {"never", "always", "auto"}},
      {"vcs --color=a", {"--color=always", "--color=auto"}},
      {"vcs -C ", {"docs", "sub"}},
      {"vcs --directory=s", {"--directory=sub"}},
      {"vcs --owner roo", {"root"}},
      {"vcs --editor ech", {"echo"}, std::nullopt, true},
      // An implicit value: offered with and without "=", the value only in
      // the option's own word.
      {"vcs --dec", {"--decorate", "--decorate="}},
      {"vcs --decorate=", {"--decorate=short", "--decorate=full"}},
      {"vcs --decorate ", {"commit", "remote"}},
      {"vcs -d ", {"commit", "remote"}},
      {"vcs --decorate -", without(vcs_options, {"--decorate", "--decorate=", "-d"}), vcs_options},
      {"vcs --decorate=full commit -", commit_options},
      {"vcs -- ", {}},
      {"vcs commit -", commit_options},
      {"vcs comm -", commit_options},
      {"vcs --color auto -C docs commit -", commit_options},
      {"vcs commit -m ", {}},
      {"vcs commit --amend -", without(commit_options, {"--amend"}), commit_options},
      {"vcs commit -am x -", {"--amend"}, commit_options},
      {"vcs commit ", all_files},
      {"vcs commit -- -", {"-dash.txt"}},
      {"vcs remote ", {"add", "remove"}},
      {"vcs remote add -", {"--fetch", "-f"}},
      {"vcs -v remote add origin alp", {"alpha.example"}},
      // Both positional words given: only options remain.
      {"vcs remote add origin alpha.example ", {"--fetch", "-f"}},
      {"vcs remote remove ", {"origin", "upstream"}},
      {"vcs remote remove origin ", {}},
  };
}

class vcs_completion : public testing::TestWithParam<tested_shell> {};

// Runs once for each shell in every_shell, with the script written for that shell and one table
// for all of them.
TEST_P(vcs_completion, completes_subcommands_and_every_kind_of_value) {
  if (const std::string reason = missing(GetParam()); !reason.empty()) GTEST_SKIP() << reason;
  check_cases(GetParam(), script_for(script_shell(GetParam()), version_control()), "vcs",
              vcs_cases());
}

// Aliases are offered beside the names, select their command, and a prefix
// of a name and an alias of one command selects it.
TEST_P(vcs_completion, completes_aliases_of_subcommands) {
  if (const std::string reason = missing(GetParam()); !reason.empty()) GTEST_SKIP() << reason;
  // A copy made for this test, so the aliases do not reach the model of the other tests.
  completion_command vcs = version_control();
  // Index 0 is "commit"; below, [1] is "remote" and its [1] is "remove", in the order in which
  // version_control lists them.
  vcs.subcommands[0].aliases = {"ci", "commit-changes"};
  vcs.subcommands[1].subcommands[1].aliases = {"rm"};
  const std::vector<completion_case> cases = {
      {"vcs ", {"commit", "ci", "commit-changes", "remote"}},
      {"vcs c", {"commit", "ci", "commit-changes"}},
      {"vcs ci -", commit_options},
      {"vcs comm -", commit_options},
      {"vcs commit-changes --amend -", without(commit_options, {"--amend"}), commit_options},
      {"vcs remote ", {"add", "remove", "rm"}},
      {"vcs remote rm ", {"origin", "upstream"}},
  };
  check_cases(GetParam(), script_for(script_shell(GetParam()), vcs), "vcs", cases);
}

// ---------------------------------------------------------------------------
// Names, choices and help texts with the characters each shell treats
// specially. The program's name needs encoding in function names too.

completion_command odd_tool() {
  // Has neither positionals nor subcommands. That is why the row "odd-tool " expects the options
  // although no dash was typed.
  completion_command odd;
  odd.name = "odd-tool";
  // Names as well as help texts carry the special characters, since the two are quoted in
  // different places of a script. A colon or "=" inside a word matters most in bash, whose default
  // word breaks include both: "--pick=x:" may reach a completion in pieces and must still give
  // "--pick=x:y".
  odd.options = {
      flag("a:b", "", "colon: in \"name\""),
      flag("x'y", "", "it's $HOME and `tick`"),
      flag("d$x", "?", "back\\slash ] bracket [x]"),
      flag("sp ace", "", "a name with a space"),
      flag("bs\\x", "", "(parenthesis) and \\"),
      flag("dry-run", "n", "do nothing; a=b"),
      flag("keep-going", "", "go on after errors"),
      flag("tail-", "", "a name that ends in a dash"),
      valued("pick", "", "one of the odd words",
             one_of({"a b", "it's", "$HOME", "x:y", "k=v", "back\\slash", "tick`", "semi;colon",
                     "\"dq\"", "[x]", "star*"})),
      valued("größe", "", "Größe in \"mm\"", of_kind(value_kind::file)),
  };
  return odd;
}

// C++ escapes, not shell ones: "--bs\\x" is a name with one backslash. The words are compared as
// they are after the shell has removed its quoting.
const std::set<std::string> odd_long_options = {"--a:b",   "--x'y",     "--d$x",        "--sp ace",
                                                "--bs\\x", "--dry-run", "--keep-going", "--tail-",
                                                "--pick=", "--größe="};

// The lines hold shell quoting inside C++ quoting. "--bs\\\\x" is typed --bs\\x, which the shell
// reads as the name --bs\x. In "--pick 'a " the quote is still open, so the space belongs to the
// word and only "a b" fits. Giving "--d$x" also removes "-?", the short name of the same option.
std::vector<completion_case> odd_cases() {
  std::set<std::string> all = odd_long_options;
  all.insert({"-?", "-n"});
  return {
      {"odd-tool --", odd_long_options},
      {"odd-tool -", all},
      // No positional word fits: the options are all there is.
      {"odd-tool ", all},
      {"odd-tool --a:", {"--a:b"}},
      {"odd-tool --a:b --a", {}, {{"--a:b"}}},
      {"odd-tool --x\\'y --d\\$x -", without(all, {"--x'y", "--d$x", "-?"}), all},
      {"odd-tool --sp", {"--sp ace"}},
      {"odd-tool --sp\\ ace --s", {}, {{"--sp ace"}}},
      {"odd-tool --dry", {"--dry-run"}},
      // Given once (by either name), an option that may not repeat is not
      // offered again, whatever its name holds.
      {"odd-tool --dry-run --d", {"--d$x"}, {{"--d$x", "--dry-run"}}},
      {"odd-tool -n --dr", {}, {{"--dry-run"}}},
      {"odd-tool --keep-going --k", {}, {{"--keep-going"}}},
      {"odd-tool --tail- --t", {}, {{"--tail-"}}},
      {"odd-tool --bs\\\\x --b", {}, {{"--bs\\x"}}},
      {"odd-tool --pick ",
       {"a b", "it's", "$HOME", "x:y", "k=v", "back\\slash", "tick`", "semi;colon", "\"dq\"", "[x]",
        "star*"}},
      {"odd-tool --pick k=", {"k=v"}},
      {"odd-tool --pick it", {"it's"}},
      {"odd-tool --pick \\$", {"$HOME"}},
      {"odd-tool --pick 'a ", {"a b"}},
      {"odd-tool --pick=x:", {"--pick=x:y"}},
      {"odd-tool --pick=back", {"--pick=back\\slash"}},
      {"odd-tool --grö", {"--größe="}},
      {"odd-tool --größe=a", {"--größe=a.txt"}},
  };
}

// Separate from vcs_completion so that a failure in quoting shows up under its own suite name.
class odd_names_completion : public testing::TestWithParam<tested_shell> {};

TEST_P(odd_names_completion, quotes_names_choices_and_help_texts) {
  if (const std::string reason = missing(GetParam()); !reason.empty()) GTEST_SKIP() << reason;
  check_cases(GetParam(), script_for(script_shell(GetParam()), odd_tool()), "odd-tool",
              odd_cases());
}

// The parameters of all three suites. A shell added here also needs its case in name_of,
// script_shell, missing, run_lines and test_name.
const tested_shell every_shell[] = {tested_shell::bash, tested_shell::bash_with_bash_completion,
                                    tested_shell::zsh, tested_shell::fish};

// GoogleTest accepts only letters, digits and underscores here, and each name must be unique
// within its suite. A test is then selected by a name such as
// shells/odd_names_completion.quotes_names_choices_and_help_texts/zsh.
std::string test_name(const testing::TestParamInfo<tested_shell>& info) {
  switch (info.param) {
    case tested_shell::bash:
      return "bash";
    case tested_shell::bash_with_bash_completion:
      return "bash_completion";
    case tested_shell::zsh:
      return "zsh";
    case tested_shell::fish:
      return "fish";
  }
  return "";
}

// Without these lines the TEST_P bodies would be compiled but never run. The prefix "shells" can
// be used three times because it is combined with the name of the suite.
INSTANTIATE_TEST_SUITE_P(shells, example_completion, testing::ValuesIn(every_shell), test_name);
INSTANTIATE_TEST_SUITE_P(shells, vcs_completion, testing::ValuesIn(every_shell), test_name);
INSTANTIATE_TEST_SUITE_P(shells, odd_names_completion, testing::ValuesIn(every_shell), test_name);

// ---------------------------------------------------------------------------
// Descriptions: the first line of the help text, or the summary, as written.

const std::vector<description_case> description_cases = {
    {"odd-tool --", "--a:b", "colon: in \"name\""},
    {"odd-tool --", "--x'y", "it's $HOME and `tick`"},
    {"odd-tool --", "--d$x", "back\\slash ] bracket [x]"},
    {"odd-tool --", "--bs\\x", "(parenthesis) and \\"},
    {"odd-tool --", "--größe=", "Größe in \"mm\""},
    {"odd-tool --", "--dry-run", "do nothing; a=b"},
    {"vcs ", "commit", "record changes"},
    {"vcs ", "remote", "manage: remote repositories"},
    {"vcs remote ", "remove", R"(remove a remote (C:\temp\x, a\\b))"},
};

TEST(completion_test, zsh_and_fish_show_help_texts_and_summaries) {
  // Skips only when both shells are missing. With one of them present the test runs, and the loop
  // passes over the other without a word.
  if (!missing(tested_shell::zsh).empty() && !missing(tested_shell::fish).empty()) {
    GTEST_SKIP() << "neither zsh nor fish is installed";
  }
  for (const tested_shell which : {tested_shell::zsh, tested_shell::fish}) {
    if (!missing(which).empty()) continue;
    const std::string odd = script_for(script_shell(which), odd_tool());
    const std::string vcs = script_for(script_shell(which), version_control());
    // The table has lines for both programs, so both scripts are loaded into one shell, which also
    // shows that they do not disturb each other. The newline keeps the end of one from running
    // into the start of the other. The program's name matters only to bash in run_lines and has no
    // effect here.
    check_descriptions(which, odd + "\n" + std::string(vcs), "odd-tool", description_cases);
  }
}

TEST(completion_test, help_texts_show_their_first_line) {
  if (!missing(tested_shell::zsh).empty() && !missing(tested_shell::fish).empty()) {
    GTEST_SKIP() << "neither zsh nor fish is installed";
  }
  // The texts come from the example programs' own help, so rewording an option there means
  // changing it here. "format of the results:" is the first line only; its colon leads on to
  // further lines that must not appear.
  const std::vector<std::pair<std::string, std::vector<description_case>>> tables = {
      {"imgproc",
       {{"imgproc --", "--format=", "format of the results:"},
        {"imgproc --", "--help", "print this help text and exit"}}},
      {"vcs",
       {{"vcs ", "commit", "record the changes"},
        {"vcs remote ", "add", "add a remote NAME at URL"},
        {"vcs --", "--completion=", "print the completion script for SHELL and exit"}}},
  };
  for (const auto& [name, cases] : tables) {
    const fs::path program = example_program(name);
    if (!fs::exists(program)) GTEST_SKIP() << program << " is not built";
    for (const tested_shell which : {tested_shell::zsh, tested_shell::fish}) {
      if (!missing(which).empty()) continue;
      // The script is made anew for each shell, since the programs print a different one for zsh
      // than for fish.
      check_descriptions(which, example_script(program, script_shell(which)), name, cases);
    }
  }
}

// bash-completion loads a completion from its directory as PROGRAM, zsh
// autoloads one from $fpath as _PROGRAM, fish from its completions directory
// as PROGRAM.fish: the same scripts work there.
TEST(completion_test, shells_load_the_script_from_their_directories) {
  // Plain bash is not listed: the loading by directory tested here is a service of
  // bash-completion.
  const std::vector<tested_shell> shells = {tested_shell::bash_with_bash_completion,
                                            tested_shell::zsh, tested_shell::fish};
  if (std::all_of(shells.begin(), shells.end(),
                  [](tested_shell which) { return !missing(which).empty(); })) {
    GTEST_SKIP() << "neither bash-completion, zsh nor fish is installed";
  }
  // A few rows are enough, one each for commands, choices and a nested command; the full tables
  // are checked with the script loaded directly.
  const std::vector<completion_case> cases = {
      {"vcs ", {"commit", "remote"}},
      {"vcs --color ", {"never", "always", "auto"}},
      {"vcs remote add -", {"--fetch", "-f"}},
  };
  for (const tested_shell which : shells) {
    if (!missing(which).empty()) continue;
    // The last argument makes the difference from the other tests: it is the name under which the
    // script is installed. Nothing loads the script explicitly, so any offer shows that the shell
    // found it.
    check_cases(which, script_for(script_shell(which), version_control()), "vcs", cases, "vcs");
  }
}

// ---------------------------------------------------------------------------
// The model the scripts are written from.

// How the model completes each declaration: its value (choices, hint, or by
// type), whether the value is only attached, and whether it may repeat.
TEST(completion_test, model_of_the_declarations) {
  // One declaration for each rule of the model. Of the 17 options, 14 are expected: "input" and
  // "rest" are taken by the positions and the wildcard "inc*" has no name that could be offered.
  options_description options;
  // clang-format off
  options.add_options()
      ("help,h", "a switch")
      ("flag", bool_switch(), "a bool switch")
      ("verbose,v", count_switch(), "a counter")
      ("name,n", value<std::string>(), "text")
      ("count", value<int>(), "a number")
      ("sizes", value<std::vector<double>>(), "numbers")
      ("paths", value<std::vector<std::string>>(), "texts")
      ("merged", value<std::string>()->set_composing(), "composing")
      ("color", value<std::string>()->implicit_value("always")->choices({"never", "always"}),
       "an implicit value")
      ("level", value<int>()->choices({1, 2, 3}), "numbers to choose")
      ("dir", value<std::string>()->value_hint(value_kind::directory), "a directory")
      ("port", value<int>()->value_hint(value_kind::hostname), "a hint beats the type")
      ("untyped", value<std::string>()->value_hint(value_kind::none), "nothing")
      ("input", value<int>())
      ("rest", value<std::string>()->value_hint(value_kind::user))
      ("inc*", value<std::string>(), "a wildcard")
      (",x", "short only");
  // clang-format on
  positional_options_description positions;
  // A count of 1 gives one listed position, and -1 gives any number of further ones. Both options
  // thereby become positional and leave the list of options.
  positions.add("input", 1).add("rest", -1);

  // Packs the properties of an option into one string, so the table stays readable and a failure
  // shows all of them at once.
  struct expected_option {
    std::string names;  // "long,short", "=" when it takes a value, "+" when attached, "*" repeats
    std::string value;  // "kind" or "choice|choice" when it takes a value
  };
  // In the order of the declarations. "color,=+" reads: long name "color", no short name, takes a
  // value, attached only. Lists and composing values get "*", plain text is completed as a file,
  // numbers as nothing.
  const std::vector<expected_option> expected = {
      {"help,h", ""},
      {"flag,", ""},
      {"verbose,v*", ""},
      {"name,n=", "file"},
      {"count,=", "none"},
      {"sizes,=*", "none"},
      {"paths,=*", "file"},
      {"merged,=*", "file"},
      {"color,=+", "never|always"},
      {"level,=", "1|2|3"},
      {"dir,=", "directory"},
      {"port,=", "hostname"},
      {"untyped,=", "none"},
      {",x", ""},
  };
  // Indexed with the numeric value of value_kind, so the order must be that of its enumerators; a
  // new kind has to be added at the same place.
  const char* const kinds[] = {"none", "file", "directory", "command", "hostname", "user"};
  // Choices are shown in preference to the kind, which appears only when there are none. The text
  // "1|2|3" for "level" therefore says nothing about its kind.
  const auto value_text = [&](const completion_value& value) {
    std::string text;
    for (const std::string& choice : value.choices) text += (text.empty() ? "" : "|") + choice;
    return text.empty() ? std::string(kinds[static_cast<int>(value.kind)]) : text;
  };
  const completion_command model = detail::completion_model("p", options, &positions);
  // Fatal, because the loop indexes model.options by the rows of `expected`.
  ASSERT_EQ(model.options.size(), expected.size());
  for (std::size_t index = 0; index < expected.size(); ++index) {
    const completion_option& option = model.options[index];
    SCOPED_TRACE(expected[index].names);
    // Builds the same notation from the model: for "verbose" it gives "verbose" + "," + "v" + "*",
    // which is "verbose,v*".
    EXPECT_EQ(option.long_name + "," + option.short_name + (option.takes_value ? "=" : "") +
                  (option.value_attached ? "+" : "") + (option.repeatable ? "*" : ""),
              expected[index].names);
    EXPECT_EQ(option.takes_value ? value_text(option.value) : "", expected[index].value);
  }
  EXPECT_EQ(model.options[0].help, "a switch");
  // The positions are completed as the options they name are.
  ASSERT_EQ(model.positionals.listed.size(), 1u);
  // "input" holds an int, and numbers have nothing to complete.
  EXPECT_EQ(value_text(model.positionals.listed[0]), "none");
  // Comes from the -1 of "rest", whose hint then applies to all further words.
  EXPECT_TRUE(model.positionals.unlimited);
  EXPECT_EQ(value_text(model.positionals.further), "user");

  // Without a positional description "input" is an option like any other,
  // and a position that names no option is completed as a file.
  positional_options_description unknown;
  unknown.add("nowhere", 1);
  const completion_command plain = detail::completion_model("p", options, &unknown);
  // 14 + 2: "input" and "rest" are back among the options, while the wildcard is still left out.
  EXPECT_EQ(plain.options.size(), expected.size() + 2);
  ASSERT_EQ(plain.positionals.listed.size(), 1u);
  EXPECT_EQ(value_text(plain.positionals.listed[0]), "file");
  EXPECT_FALSE(plain.positionals.unlimited);
}

// A command set: the global options at the root, then every command with its
// summary, options, positionals and nested commands.
TEST(completion_test, model_of_a_command_set) {
  command_set commands("tool");
  commands.options().add_options()("verbose,v", "more");
  // The line break is there to show that only the part before it becomes the summary, "run it".
  subcommand& run = commands.add_subcommand("run", "run it\nand more");
  run.options().add_options()("jobs,j", value<int>(), "jobs")("file", value<std::string>(), "");
  // Turns the option "file" into the target of the command's words, so it is expected under
  // positionals and not among the options.
  run.positional().add("file", -1);
  subcommand& remote = commands.add_subcommand("remote", "remotes");
  remote.add_subcommand("add", "add one").options().add_options()("fetch", "fetch");

  const completion_command model = detail::completion_model(commands);
  EXPECT_EQ(model.name, "tool");
  ASSERT_EQ(model.options.size(), 1u);
  EXPECT_EQ(model.options[0].long_name, "verbose");
  EXPECT_TRUE(model.positionals.listed.empty());
  EXPECT_FALSE(model.positionals.unlimited);
  ASSERT_EQ(model.subcommands.size(), 2u);
  const completion_command& first = model.subcommands[0];
  EXPECT_EQ(first.name, "run");
  EXPECT_EQ(first.summary, "run it");
  ASSERT_EQ(first.options.size(), 1u);  // "file" is a positional sink
  EXPECT_EQ(first.options[0].long_name, "jobs");
  EXPECT_EQ(first.options[0].value.kind, value_kind::none);
  EXPECT_TRUE(first.positionals.unlimited);
  // A string without a hint is completed as a file, and that carries over from the option to the
  // position it fills.
  EXPECT_EQ(first.positionals.further.kind, value_kind::file);
  const completion_command& second = model.subcommands[1];
  ASSERT_EQ(second.subcommands.size(), 1u);
  EXPECT_EQ(second.subcommands[0].name, "add");
  EXPECT_EQ(second.subcommands[0].summary, "add one");
  ASSERT_EQ(second.subcommands[0].options.size(), 1u);
  EXPECT_EQ(second.subcommands[0].options[0].long_name, "fetch");
}

// The model holds the aliases; a script leaves out those no one can type.
TEST(completion_test, aliases_in_the_model_and_in_the_script) {
  command_set commands("tool");
  // The second alias contains a tab. It is accepted as a declaration and appears in the model, but
  // it must not get into the script.
  commands.add_subcommand("commit", "record").alias("ci").alias("c\ti");
  const completion_command model = detail::completion_model(commands);
  ASSERT_EQ(model.subcommands.size(), 1u);
  EXPECT_EQ(model.subcommands[0].aliases, (std::vector<std::string>{"ci", "c\ti"}));
  std::ostringstream script;
  write_completion(script, shell::bash, commands);
  // The two arrays run in parallel: the name at a place belongs to the id at the same place.
  // "commit" and "ci" both have id 1, so either word selects the same command, and the alias with
  // the tab has no entry in either array.
  EXPECT_NE(script.str().find("command_names=('commit' 'ci')"), std::string::npos);
  EXPECT_NE(script.str().find("command_ids=('1' '1')"), std::string::npos);
}

// An alias is one more long name with the option's value, a negated name a
// long name that takes no value, and a deprecated option is not offered.
TEST(completion_test, aliases_negated_names_and_deprecated_options_in_the_model) {
  options_description options;
  // "loud" is an alias of a negatable switch, so it needs a negated form too: one declaration
  // becomes four entries, "verbose", "loud", "no-verbose" and "no-loud".
  options.add_options()                                                            //
      ("verbose,v", bool_switch()->negatable()->alias("loud"), "talk")             //
      ("colour", value<std::string>()->alias("color")->choices({"red"}), "a hue")  //
      ("old", value<int>()->deprecated("gone"), "old")                             //
      ("last", "a switch");
  const completion_command model = detail::completion_model("p", options, nullptr);
  // Flattens each entry to "long,short", an "=" for a value, and the help text. Only the first
  // entry has the short name "v", so it is not offered several times.
  std::vector<std::string> names;
  for (const completion_option& option : model.options) {
    names.push_back(option.long_name + "," + option.short_name + (option.takes_value ? "=" : "") +
                    " " + option.help);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"verbose,v talk", "loud, talk", "no-verbose, talk",
                                             "no-loud, talk", "colour,= a hue", "color,= a hue",
                                             "last, a switch"}));
  // Index 5 is "color", the alias: it must carry the choices of "colour", not just its name.
  EXPECT_EQ(model.options[5].value.choices, std::vector<std::string>{"red"});
  std::ostringstream script;
  write_completion(script, shell::bash, "p", options);
  // Searching for both names side by side also checks that the negated names are written together
  // and in this order.
  EXPECT_NE(script.str().find("'no-verbose' 'no-loud'"), std::string::npos);
  // The quotes limit the search to the whole name, so other text that happens to contain these
  // letters does not count.
  EXPECT_EQ(script.str().find("'old'"), std::string::npos);
}

// Commands nested 30,000 deep: the model is built, cleaned, numbered,
// written and destroyed without recursion, for every shell.
TEST(completion_test, commands_nested_30000_deep) {
  constexpr int depth = 30000;
  command_set commands("deep");
  // `level` always points to the innermost command so far, and each turn of the loop hangs one
  // more below it. The names run from c0 to c29999.
  subcommand* level = &commands.add_subcommand("c0", "");
  for (int index = 1; index < depth; ++index) {
    level = &level->add_subcommand("c" + std::to_string(index), "level");
  }
  level->options().add_options()("innermost", "the deepest option");
  for (const shell which : {shell::bash, shell::zsh, shell::fish}) {
    std::ostringstream script;
    // Each call covers the full way from the command set to the script. Code that called itself
    // once per level could run out of stack here, so a crash of this test points to a newly added
    // recursion.
    write_completion(script, which, commands);
    EXPECT_NE(script.str().find("innermost"), std::string::npos);
    // The name of the last command, depth - 1; it must be changed together with `depth`.
    EXPECT_NE(script.str().find("c29999"), std::string::npos);
  }
}

TEST(completion_test, positional_lists_past_the_limit_repeat_their_last_position) {
  options_description options;
  positional_options_description finite;
  // 2 + 1 positions, each listed singly. The count is below the limit, so no further words are
  // accepted.
  finite.add("a", 2).add("b", 1);
  EXPECT_EQ(detail::completion_model("p", options, &finite).positionals.listed.size(), 3u);
  EXPECT_FALSE(detail::completion_model("p", options, &finite).positionals.unlimited);

  positional_options_description long_list;
  // Far above the limit, to show that the model does not grow with the number a caller declares.
  long_list.add("a", 100000);
  const completion_command model = detail::completion_model("p", options, &long_list);
  // The list stops exactly at the limit, and the model becomes unlimited although the declared
  // count was finite: words past the listed ones are still completed.
  EXPECT_EQ(model.positionals.listed.size(), detail::most_listed_positions);
  EXPECT_TRUE(model.positionals.unlimited);
}

TEST(completion_test, summaries_are_one_line) {
  // The rows fix the rules for the text: it ends at the first line break, spaces at both ends go,
  // a tab is dropped, and other control characters become one space each. "bell\a and" therefore
  // has two spaces, one for the \a and one of its own.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain", "plain"},
      {"first line\nsecond line", "first line"},
      {"png:  \tlossless", "png:  lossless"},
      {"  padded  ", "padded"},
      {"bell\a and\rreturn", "bell  and return"},
      {"", ""},
  };
  for (const auto& [text, summary] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(detail::completion_summary(text), summary);
  }
}

TEST(completion_test, names_no_one_can_type_are_left_out) {
  completion_command program;
  program.name = "p";
  // A tab, an empty name and an "=" each rule a name out; an "=" would be read as the start of the
  // value. "ok" has a line break in its help text only, which does not cost it its place.
  program.options = {flag("tab\there", "", "x"), flag("", "", "nameless"),
                     flag("key=value", "", "x"), flag("ok", "", "x\ny")};
  completion_command bad;
  bad.name = "new\nline";
  // Subcommands go through the same check as options, here with a line break in the name.
  program.subcommands = {bad};
  const std::string script = script_for(shell::bash, program);
  EXPECT_EQ(script.find("tab\there"), std::string::npos);
  EXPECT_EQ(script.find("new\nline"), std::string::npos);
  EXPECT_EQ(script.find("key=value"), std::string::npos);
  // Guards the checks above, which an empty script would pass as well.
  EXPECT_NE(script.find("'ok'"), std::string::npos);
}

TEST(completion_test, rejects_program_names_a_script_cannot_hold) {
  const options_description options;
  // The name is refused with an error instead of being left out, since a script has nothing to
  // complete without it. A line break in it would end the line of the script and start a command
  // of its own.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "write_completion: empty program name"},
      {"prog\nrm -rf ~", "write_completion: control character in program name"},
  };
  // Uses `row` instead of naming the two parts as other tests do, because a lambda cannot capture
  // structured bindings in C++17.
  for (const auto& row : cases) {
    for (const shell which : {shell::bash, shell::zsh, shell::fish}) {
      SCOPED_TRACE(row.first);
      // Checks the type and the message together, for each shell, so the check of the name cannot
      // be tied to one script writer.
      argvane_test::expect_error<error>(
          [&] {
            std::ostringstream out;
            write_completion(out, which, row.first, options);
          },
          row.second);
    }
  }
}

}  // namespace
