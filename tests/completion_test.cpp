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
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../src/completion_model.hpp"
#include "support/expect_error.hpp"
#include "support/shell_completion.hpp"
#include "zorvat/argvane/completion.hpp"
#include "zorvat/argvane/options_description.hpp"
#include "zorvat/argvane/positional_options.hpp"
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
  std::string line;
  std::string word;
  std::string description;
};

enum class tested_shell { bash, bash_with_bash_completion, zsh, fish };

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
  return "";
}

// GoogleTest finds the printer of a test parameter by this name.
void PrintTo(tested_shell which, std::ostream* out) {  // NOLINT(readability-identifier-naming)
  *out << name_of(which);
}

shell script_shell(tested_shell which) {
  if (which == tested_shell::zsh) return shell::zsh;
  if (which == tested_shell::fish) return shell::fish;
  return shell::bash;
}

// The reason to skip when the shell is missing, else "".
std::string missing(tested_shell which) {
  const std::string name = which == tested_shell::zsh    ? "zsh"
                           : which == tested_shell::fish ? "fish"
                                                         : "bash";
  if (!argvane_test::shell_available(name)) return name + " is not installed";
  if (which == tested_shell::zsh && std::system("zsh -fc 'zmodload zsh/zpty' 2>/dev/null") != 0) {
    return "zsh has no zpty module";
  }
  if (which == tested_shell::bash_with_bash_completion &&
      !fs::exists("/usr/share/bash-completion/bash_completion")) {
    return "bash-completion is not installed";
  }
  return "";
}

// fish writes an option that takes a value without the '='.
std::set<std::string> in_fish_form(const std::set<std::string>& words) {
  std::set<std::string> result;
  for (std::string word : words) {
    if (word.size() > 1 && word[0] == '-' && word.back() == '=') word.pop_back();
    result.insert(word);
  }
  return result;
}

// The files the tests complete: two plain ones, one with a space, one that
// begins with a dash, and two directories.
void make_files(const scratch_directory& scratch) {
  for (const char* file : {"a.txt", "b.cfg", "my file", "-dash.txt"}) {
    argvane_test::write_file(scratch.work() / file, "");
  }
  fs::create_directories(scratch.work() / "docs");
  fs::create_directories(scratch.work() / "sub");
  argvane_test::write_file(scratch.work() / "sub" / "inner.txt", "");
  // The one host every shell knows: from ssh's known hosts (zsh, fish,
  // bash-completion) and from HOSTFILE (bash alone).
  argvane_test::write_file(scratch.home() / ".ssh" / "known_hosts",
                           "alpha.example ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIHRlc3Q\n");
  argvane_test::write_file(scratch.path() / "hosts", "192.0.2.1 alpha.example\n");
}

const std::set<std::string> all_files = {"a.txt", "b.cfg", "my file", "-dash.txt", "docs", "sub"};

// Runs `lines` in `which` after loading `script` (or, with `autoload`,
// installing it where the shell finds the completion of that program); the
// words offered at each line.
std::vector<offered_words> run_lines(tested_shell which, const std::string& script,
                                     const std::string& program,
                                     const std::vector<std::string>& lines,
                                     const std::string& autoload = "") {
  scratch_directory scratch;
  make_files(scratch);
  std::vector<offered_words> offered;
  switch (which) {
    case tested_shell::bash:
    case tested_shell::bash_with_bash_completion:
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

std::string joined(const std::set<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "{" : ", ") + ("[" + word + "]");
  return text.empty() ? "{}" : text + "}";
}

void check_cases(tested_shell which, const std::string& script, const std::string& program,
                 const std::vector<completion_case>& cases, const std::string& autoload = "") {
  std::vector<std::string> lines;
  lines.reserve(cases.size());
  for (const completion_case& row : cases) lines.push_back(row.line);
  const std::vector<offered_words> offered = run_lines(which, script, program, lines, autoload);
  ASSERT_EQ(offered.size(), cases.size());
  for (std::size_t row = 0; row < cases.size(); ++row) {
    const completion_case& expected_row = cases[row];
    SCOPED_TRACE(std::string(name_of(which)) + ": \"" + expected_row.line + "\"");
    std::set<std::string> expected = expected_row.expected;
    if (which == tested_shell::fish) {
      expected = in_fish_form(expected_row.fish_expected.value_or(expected));
    }
    const std::set<std::string>& words = offered[row].words;
    if (expected_row.includes) {
      for (const std::string& word : expected) {
        EXPECT_EQ(words.count(word), 1u) << word << " not among " << joined(words);
      }
    } else {
      EXPECT_EQ(joined(words), joined(expected));
    }
  }
}

void check_descriptions(tested_shell which, const std::string& script, const std::string& program,
                        const std::vector<description_case>& cases) {
  std::vector<std::string> lines;
  lines.reserve(cases.size());
  for (const description_case& row : cases) lines.push_back(row.line);
  const std::vector<offered_words> offered = run_lines(which, script, program, lines);
  ASSERT_EQ(offered.size(), cases.size());
  for (std::size_t row = 0; row < cases.size(); ++row) {
    SCOPED_TRACE(std::string(name_of(which)) + ": \"" + cases[row].line + "\"");
    const std::string word =
        which == tested_shell::fish ? *in_fish_form({cases[row].word}).begin() : cases[row].word;
    const auto found = offered[row].descriptions.find(word);
    ASSERT_NE(found, offered[row].descriptions.end()) << word << " not offered";
    EXPECT_EQ(found->second, cases[row].description);
  }
}

std::string script_for(shell which, const completion_command& program) {
  std::ostringstream out;
  detail::write_completion_script(out, which, program);
  return out.str();
}

// ---------------------------------------------------------------------------
// The image processor of the examples, through the public write_completion.

struct image_processor {
  options_description general{"General"};
  options_description input{"Input"};
  options_description output{"Output"};
  options_description advanced{"Advanced"};
  options_description positional_only;
  options_description command_line;
  positional_options_description positions;

  image_processor() {
    // clang-format off
    general.add_options()
        ("help,h", "print this help text and exit")
        ("config,c", value<std::string>(), "read further settings from this file")
        ("verbose,v", bool_switch(), "report every step");
    input.add_options()
        ("include,I", value<std::vector<std::string>>()->set_composing(),
         "directory searched for the images; may be repeated")
        ("recursive,r", bool_switch(), "search the directories recursively");
    output.add_options()
        ("output,o", value<std::string>()->set_default("out"), "directory the results are written to")
        ("format,f", value<std::string>()->set_default("png"),
         "format of the results:\npng:  \tlossless, the default\njpeg: \tsmall and lossy")
        ("quality,q", value<int>()->set_default(90), "quality of lossy formats, 1 to 100");
    advanced.add_options()
        ("threads,j", value<int>()->set_default(1), "number of worker threads")
        ("scale", value<double>(), "scale every image by this factor");
    // Positional sinks: named by the positional description, no help text.
    positional_only.add_options()
        ("input", value<std::string>())
        ("batch", value<std::vector<std::string>>());
    // clang-format on
    positions.add("input", 1).add("batch", -1);
    command_line.add(general).add(input).add(output).add(advanced).add(positional_only);
  }

  std::string script(shell which) const {
    std::ostringstream out;
    write_completion(out, which, "imgproc", command_line, &positions);
    return out.str();
  }
};

const std::set<std::string> imgproc_long_options = {
    "--help",    "--config=", "--verbose",  "--include=", "--recursive",
    "--output=", "--format=", "--quality=", "--threads=", "--scale="};

std::set<std::string> imgproc_options() {
  std::set<std::string> words = imgproc_long_options;
  words.insert({"-h", "-c", "-v", "-I", "-r", "-o", "-f", "-q", "-j"});
  return words;
}

std::set<std::string> without(std::set<std::string> words, const std::set<std::string>& removed) {
  for (const std::string& word : removed) words.erase(word);
  return words;
}

std::vector<completion_case> imgproc_cases() {
  return {
      {"imgproc ", all_files},
      {"imgproc -", imgproc_options()},
      {"imgproc --", imgproc_long_options},
      {"imgproc --q", {"--quality="}},
      // --input is only a positional sink.
      {"imgproc --in", {"--include="}},
      {"imgproc --config ", all_files},
      {"imgproc --config=",
       {"--config=a.txt", "--config=b.cfg", "--config=my file", "--config=-dash.txt",
        "--config=docs", "--config=sub"}},
      {"imgproc -c b", {"b.cfg"}},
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

class imgproc_completion : public testing::TestWithParam<tested_shell> {};

TEST_P(imgproc_completion, completes_options_values_and_positionals) {
  if (const std::string reason = missing(GetParam()); !reason.empty()) GTEST_SKIP() << reason;
  const image_processor program;
  check_cases(GetParam(), program.script(script_shell(GetParam())), "imgproc", imgproc_cases());
}

// ---------------------------------------------------------------------------
// A git-like tool: global options, subcommands nested two deep, choices, and
// values of every kind.

completion_option flag(const std::string& long_name, const std::string& short_name,
                       const std::string& help, bool repeatable = false) {
  completion_option option;
  option.long_name = long_name;
  option.short_name = short_name;
  option.help = help;
  option.repeatable = repeatable;
  return option;
}

completion_option valued(const std::string& long_name, const std::string& short_name,
                         const std::string& help, completion_value value) {
  completion_option option = flag(long_name, short_name, help);
  option.takes_value = true;
  option.value = std::move(value);
  return option;
}

completion_value of_kind(value_kind kind) { return completion_value{{}, kind}; }
completion_value one_of(std::vector<std::string> choices) {
  return completion_value{std::move(choices), value_kind::none};
}

completion_command version_control() {
  completion_command vcs;
  vcs.name = "vcs";
  vcs.options = {
      flag("verbose", "v", "say more; may be repeated", true),
      valued("directory", "C", "run as if started in DIR", of_kind(value_kind::directory)),
      valued("color", "", "when to color the output", one_of({"never", "always", "auto"})),
      valued("owner", "", "the owner of new files", of_kind(value_kind::user)),
      valued("editor", "", "the program that edits messages", of_kind(value_kind::command))};

  completion_command commit;
  commit.name = "commit";
  commit.summary = "record changes";
  commit.options = {valued("message", "m", "the commit message", of_kind(value_kind::none)),
                    flag("amend", "", "replace the last commit"),
                    flag("all", "a", "commit every changed file")};
  commit.positionals.unlimited = true;

  completion_command add;
  add.name = "add";
  add.summary = "add a remote";
  add.options = {flag("fetch", "f", "fetch at once")};
  add.positionals.listed = {of_kind(value_kind::none), of_kind(value_kind::hostname)};

  completion_command remove;
  remove.name = "remove";
  remove.summary = "remove a remote";
  remove.positionals.listed = {one_of({"origin", "upstream"})};

  completion_command remote;
  remote.name = "remote";
  remote.summary = "manage: remote repositories";
  remote.subcommands = {add, remove};
  vcs.subcommands = {commit, remote};
  return vcs;
}

const std::set<std::string> vcs_options = {"--verbose", "-v",       "--directory=", "-C",
                                           "--color=",  "--owner=", "--editor="};
const std::set<std::string> commit_options = {"--message=", "-m", "--amend", "--all", "-a"};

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

TEST_P(vcs_completion, completes_subcommands_and_every_kind_of_value) {
  if (const std::string reason = missing(GetParam()); !reason.empty()) GTEST_SKIP() << reason;
  check_cases(GetParam(), script_for(script_shell(GetParam()), version_control()), "vcs",
              vcs_cases());
}

// ---------------------------------------------------------------------------
// Names, choices and help texts with the characters each shell treats
// specially. The program's name needs encoding in function names too.

completion_command odd_tool() {
  completion_command odd;
  odd.name = "odd-tool";
  odd.options = {
      flag("a:b", "", "colon: in \"name\""),
      flag("x'y", "", "it's $HOME and `tick`"),
      flag("d$x", "?", "back\\slash ] bracket [x]"),
      flag("sp ace", "", "a name with a space"),
      flag("bs\\x", "", "(parenthesis) and \\"),
      flag("dry-run", "n", "do nothing; a=b"),
      valued("pick", "", "one of the odd words",
             one_of({"a b", "it's", "$HOME", "x:y", "k=v", "back\\slash", "tick`", "semi;colon",
                     "\"dq\"", "[x]", "star*"})),
      valued("größe", "", "Größe in \"mm\"", of_kind(value_kind::file)),
  };
  return odd;
}

const std::set<std::string> odd_long_options = {"--a:b",   "--x'y",     "--d$x",   "--sp ace",
                                                "--bs\\x", "--dry-run", "--pick=", "--größe="};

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

class odd_names_completion : public testing::TestWithParam<tested_shell> {};

TEST_P(odd_names_completion, quotes_names_choices_and_help_texts) {
  if (const std::string reason = missing(GetParam()); !reason.empty()) GTEST_SKIP() << reason;
  check_cases(GetParam(), script_for(script_shell(GetParam()), odd_tool()), "odd-tool",
              odd_cases());
}

const tested_shell every_shell[] = {tested_shell::bash, tested_shell::bash_with_bash_completion,
                                    tested_shell::zsh, tested_shell::fish};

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

INSTANTIATE_TEST_SUITE_P(shells, imgproc_completion, testing::ValuesIn(every_shell), test_name);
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
};

TEST(completion_test, zsh_and_fish_show_help_texts_and_summaries) {
  if (!missing(tested_shell::zsh).empty() && !missing(tested_shell::fish).empty()) {
    GTEST_SKIP() << "neither zsh nor fish is installed";
  }
  for (const tested_shell which : {tested_shell::zsh, tested_shell::fish}) {
    if (!missing(which).empty()) continue;
    const std::string odd = script_for(script_shell(which), odd_tool());
    const std::string vcs = script_for(script_shell(which), version_control());
    check_descriptions(which, odd + "\n" + std::string(vcs), "odd-tool", description_cases);
  }
}

TEST(completion_test, help_texts_show_their_first_line) {
  if (!missing(tested_shell::zsh).empty() && !missing(tested_shell::fish).empty()) {
    GTEST_SKIP() << "neither zsh nor fish is installed";
  }
  const image_processor program;
  for (const tested_shell which : {tested_shell::zsh, tested_shell::fish}) {
    if (!missing(which).empty()) continue;
    check_descriptions(which, program.script(script_shell(which)), "imgproc",
                       {{"imgproc --", "--format=", "format of the results:"},
                        {"imgproc --", "--help", "print this help text and exit"}});
  }
}

// bash-completion loads a completion from its directory as PROGRAM, zsh
// autoloads one from $fpath as _PROGRAM, fish from its completions directory
// as PROGRAM.fish: the same scripts work there.
TEST(completion_test, shells_load_the_script_from_their_directories) {
  const std::vector<tested_shell> shells = {tested_shell::bash_with_bash_completion,
                                            tested_shell::zsh, tested_shell::fish};
  if (std::all_of(shells.begin(), shells.end(),
                  [](tested_shell which) { return !missing(which).empty(); })) {
    GTEST_SKIP() << "neither bash-completion, zsh nor fish is installed";
  }
  const std::vector<completion_case> cases = {
      {"vcs ", {"commit", "remote"}},
      {"vcs --color ", {"never", "always", "auto"}},
      {"vcs remote add -", {"--fetch", "-f"}},
  };
  for (const tested_shell which : shells) {
    if (!missing(which).empty()) continue;
    check_cases(which, script_for(script_shell(which), version_control()), "vcs", cases, "vcs");
  }
}

// ---------------------------------------------------------------------------
// The model the scripts are written from.

TEST(completion_test, model_of_the_declarations) {
  const image_processor program;
  const completion_command model =
      detail::completion_model("imgproc", program.command_line, &program.positions);
  std::vector<std::string> names;
  for (const completion_option& option : model.options) {
    names.push_back(option.long_name + "," + option.short_name + (option.takes_value ? "=" : "") +
                    (option.repeatable ? "*" : ""));
  }
  EXPECT_EQ(names, (std::vector<std::string>{
                       "help,h", "config,c=", "verbose,v", "include,I=*", "recursive,r",
                       "output,o=", "format,f=", "quality,q=", "threads,j=", "scale,="}));
  EXPECT_EQ(model.options[6].help, "format of the results:");
  EXPECT_EQ(model.positionals.listed.size(), 1u);
  EXPECT_TRUE(model.positionals.unlimited);

  // A short-only option, a wildcard and an option without positional
  // description (so "input" is an option like any other).
  options_description other;
  other.add_options()(",x", "short only")("inc*", value<std::string>(), "wildcard")(
      "input", value<std::string>());
  const completion_command plain = detail::completion_model("p", other, nullptr);
  ASSERT_EQ(plain.options.size(), 2u);
  EXPECT_EQ(plain.options[0].short_name, "x");
  EXPECT_EQ(plain.options[0].long_name, "");
  EXPECT_EQ(plain.options[1].long_name, "input");
  EXPECT_TRUE(plain.positionals.listed.empty());
  EXPECT_FALSE(plain.positionals.unlimited);
}

TEST(completion_test, positional_lists_past_the_limit_repeat_their_last_position) {
  options_description options;
  positional_options_description finite;
  finite.add("a", 2).add("b", 1);
  EXPECT_EQ(detail::completion_model("p", options, &finite).positionals.listed.size(), 3u);
  EXPECT_FALSE(detail::completion_model("p", options, &finite).positionals.unlimited);

  positional_options_description long_list;
  long_list.add("a", 100000);
  const completion_command model = detail::completion_model("p", options, &long_list);
  EXPECT_EQ(model.positionals.listed.size(), detail::most_listed_positions);
  EXPECT_TRUE(model.positionals.unlimited);
}

TEST(completion_test, summaries_are_one_line) {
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
  program.options = {flag("tab\there", "", "x"), flag("", "", "nameless"),
                     flag("key=value", "", "x"), flag("ok", "", "x\ny")};
  completion_command bad;
  bad.name = "new\nline";
  program.subcommands = {bad};
  const std::string script = script_for(shell::bash, program);
  EXPECT_EQ(script.find("tab\there"), std::string::npos);
  EXPECT_EQ(script.find("new\nline"), std::string::npos);
  EXPECT_EQ(script.find("key=value"), std::string::npos);
  EXPECT_NE(script.find("'ok'"), std::string::npos);
}

TEST(completion_test, rejects_program_names_a_script_cannot_hold) {
  const options_description options;
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "write_completion: empty program name"},
      {"prog\nrm -rf ~", "write_completion: control character in program name"},
  };
  for (const auto& row : cases) {
    for (const shell which : {shell::bash, shell::zsh, shell::fish}) {
      SCOPED_TRACE(row.first);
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
