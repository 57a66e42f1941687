// Response files: the grammar of a file's text, nesting relative to the
// including file, the arguments left alone, origins, every error, and the
// command-line parser's response_files setting.
#include <gtest/gtest.h>

#include <unistd.h>  // getpid

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "../src/expand/response_file_expansion.hpp"
#include "support/expect_error.hpp"
#include "zorvat/argvane.hpp"

namespace zorvat::argvane {
namespace {

using argvane_test::expect_error;
using token_list = std::vector<std::string>;
namespace fs = std::filesystem;

// Runs each test in a scratch folder of its own, so that files are named
// as a program's user would name them ("a.rsp", "sub/b.rsp").
class response_files_test : public testing::Test {
 protected:
  // The process number and the test's name together make the folder's name, so tests running at
  // the same time in separate processes do not write into each other's files.
  void SetUp() override {
    const std::string name = "argvane_response_files_" + std::to_string(getpid()) + "_" +
                             testing::UnitTest::GetInstance()->current_test_info()->name();
    scratch = fs::temp_directory_path() / name;
    // A folder of the same name can be left from a run that ended before TearDown, since process
    // numbers are reused. Clearing it keeps stale files from satisfying a test that expects one to
    // be missing.
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    // The old folder must be read before the change below, because TearDown has no other record of
    // where to return.
    previous_folder = fs::current_path();
    fs::current_path(scratch);
  }

  void TearDown() override {
    // The scratch folder is left before it is deleted, so the process never stands in a folder
    // that no longer exists.
    fs::current_path(previous_folder);
    fs::remove_all(scratch);
  }

  // Binary mode keeps "\r\n" and lone "\n" exactly as a case spells them. The unnamed stream
  // closes at the end of its statement, so the file is complete before the test expands it, and an
  // existing file is replaced.
  static void write(const std::string& path, const std::string& text) {
    const fs::path file(path);
    if (file.has_parent_path()) fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }

  fs::path scratch;
  fs::path previous_folder;
};

TEST_F(response_files_test, grammar_of_a_file) {
  struct grammar_case {
    std::string text;
    token_list expected;
  };
  // Double quotes let a backslash escape the next character, so "a\"b\\c\d" gives a"b\cd, while
  // single quotes keep backslashes as text. Quoted and bare pieces that touch join into one token,
  // and an empty pair of quotes still yields a token. A # opens a comment only as the first thing
  // on its line: in the case with "two\nlines", #x follows a token and is kept, while #y is
  // dropped.
  const std::vector<grammar_case> cases = {
      {"", {}},
      {" \t\n\r\n", {}},
      {"a b\tc\n  d\r\ne", {"a", "b", "c", "d", "e"}},
      {"\"a b\" 'c d'", {"a b", "c d"}},
      {"x\"y z\"w'1 2'", {"xy zw1 2"}},
      {"\"\" ''", {"", ""}},
      {R"('a\b "c" #d')", {R"(a\b "c" #d)"}},
      {R"("a\"b\\c\d" 'it'\''s')", {R"(a"b\cd)", "it's"}},
      {R"(a\ b \'c\" \#d)", {"a b", R"('c")", "#d"}},
      {"trailing\\", {"trailing\\"}},
      {"# a comment\n   \t# another one\nkept # not a comment\n#last",
       {"kept", "#", "not", "a", "comment"}},
      {"a#b\n\"#quoted\"\n\\#escaped", {"a#b", "#quoted", "#escaped"}},
      {"\"two\nlines\" #x\n#y", {"two\nlines", "#x"}},
      {"--jobs=8 -D 'name=a value'", {"--jobs=8", "-D", "name=a value"}},
  };
  for (const grammar_case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    write("a.rsp", c.text);
    EXPECT_EQ(expand_response_files({"@a.rsp"}), c.expected);
  }
}

TEST_F(response_files_test, nesting_and_arguments_kept) {
  // Nested names are looked up from the folder of the file that holds them: top.rsp leads to
  // sub/one.rsp, whose @two.rsp is sub/two.rsp, whose @../three.rsp is back in the scratch folder.
  write("top.rsp", "-v @sub/one.rsp last");
  // Quoting or escaping the marker makes the token plain text: the marker stays in the result and
  // no file of that name is looked for. A marker standing alone is kept as well.
  write("sub/one.rsp", "1 @two.rsp '@quoted' \\@escaped @ 1b");
  write("sub/two.rsp", "2 @../three.rsp");
  write("three.rsp", "3");
  // Naming one file twice in a row is no cycle, since the first expansion has ended when the
  // second begins.
  write("diamond.rsp", "@three.rsp @three.rsp");
  // A "--" read from a file ends expansion for the rest of that file and also for the arguments
  // after it, so "@stop.rsp @three.rsp" leaves both later mentions of @three.rsp untouched.
  write("stop.rsp", "a -- @three.rsp");
  // Only the first marker character is removed, so with '+' as marker the argument "++plus.rsp"
  // opens the file "+plus.rsp".
  write("+plus.rsp", "p");
  const std::string absolute = "@" + (scratch / "three.rsp").string();
  struct nesting_case {
    token_list arguments;
    char marker;
    token_list expected;
  };
  const std::vector<nesting_case> cases = {
      {{"x", "@top.rsp", "y"},
       '@',
       {"x", "-v", "1", "2", "3", "@quoted", "@escaped", "@", "1b", "last", "y"}},
      {{absolute, "@sub/../three.rsp"}, '@', {"3", "3"}},
      {{"@diamond.rsp", "@three.rsp"}, '@', {"3", "3", "3"}},
      {{"@", "", "--", "@three.rsp"}, '@', {"@", "", "--", "@three.rsp"}},
      {{"@three.rsp", "--", "@three.rsp"}, '@', {"3", "--", "@three.rsp"}},
      {{"@stop.rsp", "@three.rsp"}, '@', {"a", "--", "@three.rsp", "@three.rsp"}},
      {{"+three.rsp", "@three.rsp", "+"}, '+', {"3", "@three.rsp", "+"}},
      {{"++plus.rsp"}, '+', {"p"}},
      {{}, '@', {}},
  };
  for (const nesting_case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    EXPECT_EQ(expand_response_files(c.arguments, c.marker), c.expected);
  }
}

TEST_F(response_files_test, origins_of_expanded_arguments) {
  write("a.rsp", "first\n\n  second \"multi\nline\" third\n@sub/b.rsp\nlast");
  write("sub/b.rsp", "# comment\nnested");
  const detail::expanded_arguments expanded =
      detail::expand_response_files_with_origins({"-v", "@a.rsp", "tail", "--", "@a.rsp"}, '@');
  // Tokens and origins run in parallel, one origin for each token. "tail" remains argument 3
  // although six tokens from the file stand before it.
  const token_list expected_tokens = {"-v",     "first", "second", "multi\nline", "third",
                                      "nested", "last",  "tail",   "--",          "@a.rsp"};
  EXPECT_EQ(expanded.tokens, expected_tokens);
  std::vector<std::string> origins;
  for (const value_origin& origin : expanded.origins) {
    // A token read from a file still has the command line as its kind; the file shows only in the
    // source name and the location.
    EXPECT_EQ(origin.kind(), source_kind::command_line);
    origins.push_back(to_string(origin));
  }
  const token_list expected_origins = {"command line argument 1",
                                       "a.rsp:1",
                                       "a.rsp:3",
                                       "a.rsp:3",
                                       "a.rsp:4",
                                       "sub/b.rsp:2",
                                       "a.rsp:6",
                                       "command line argument 3",
                                       "command line argument 4",
                                       "command line argument 5"};
  EXPECT_EQ(origins, expected_origins);
  EXPECT_EQ(expanded.origins[5].source_name(), "sub/b.rsp");
  EXPECT_EQ(expanded.origins[5].location(), 2);
}

TEST_F(response_files_test, errors) {
  write("self.rsp", "a @self.rsp");
  // The cycle is found although loop/b.rsp spells the file "./a.rsp" and the command line spells
  // it "loop/a.rsp", so the check cannot rest on comparing the names as written.
  write("loop/a.rsp", "@b.rsp");
  write("loop/b.rsp", "x @./a.rsp");
  write("open_single.rsp", "a\n\nb 'c\nd");
  // The last quote is escaped and so belongs to the text, which leaves the opening quote without a
  // partner.
  write("open_double.rsp", R"("b c\")");
  // Within double quotes a final backslash has nothing to escape and the quote is still open, so
  // this is an error. Outside quotes the same ending is kept as a literal backslash, as the
  // grammar test shows.
  write("escape_at_end.rsp", "\"b\\");
  write("nests_missing.rsp", "\n@sub/none.rsp");
  // A folder exists under the name but has no text to read, and it must give the same error as a
  // missing file.
  fs::create_directories("folder.rsp");
  for (int level = 1; level <= 17; ++level) {
    const std::string next = level < 17 ? "@l" + std::to_string(level + 1) + ".rsp" : "end";
    write("l" + std::to_string(level) + ".rsp", next);
  }
  // The origin is where the file was named, or where the argument with the
  // open quote starts.
  struct error_case {
    token_list arguments;
    std::string message;
    std::string origin;
  };
  // Messages and origins use a file's name as its includer wrote it, which is why the loop reports
  // './a.rsp' at b.rsp:1 without the folder.
  const std::vector<error_case> cases = {
      {{"@missing.rsp"}, "cannot open response file 'missing.rsp'", "command line argument 1"},
      {{"@nests_missing.rsp"}, "cannot open response file 'sub/none.rsp'", "nests_missing.rsp:2"},
      {{"x", "@folder.rsp"}, "cannot open response file 'folder.rsp'", "command line argument 2"},
      {{"@self.rsp"}, "response file 'self.rsp' includes itself", "self.rsp:1"},
      {{"@loop/a.rsp"}, "response file './a.rsp' includes itself", "b.rsp:1"},
      {{"@open_single.rsp"},
       "unterminated quote in response file 'open_single.rsp'",
       "open_single.rsp:3"},
      {{"@open_double.rsp"},
       "unterminated quote in response file 'open_double.rsp'",
       "open_double.rsp:1"},
      {{"@escape_at_end.rsp"},
       "unterminated quote in response file 'escape_at_end.rsp'",
       "escape_at_end.rsp:1"},
      {{"x", "@l1.rsp"}, "response files nested too deeply at 'l17.rsp'", "l16.rsp:1"},
  };
  for (const error_case& c : cases) {
    SCOPED_TRACE(c.message);
    expect_error<error>(
        [&] { expand_response_files(c.arguments); }, typeid(error), c.message,
        [&](const error& thrown) { EXPECT_EQ(to_string(thrown.origin()), c.origin); });
  }
  // Sixteen levels are allowed: l2.rsp is level 1 here.
  EXPECT_EQ(expand_response_files({"@l2.rsp"}), token_list{"end"});
}

// Files that name each other many times would expand into more arguments
// than any program takes: at most 1,000,000 arguments are read from files
// (those that name further files count too) and 64 MiB of their text; the
// error's origin is the argument that goes past the bound, or the argument
// naming the file whose text does.
TEST_F(response_files_test, expansion_is_bounded) {
  // Sixteen files, each naming the next ten times: 10^15 arguments. Every
  // argument of the last file is the one "x" on its first line.
  for (int level = 1; level <= 16; ++level) {
    std::string text;
    for (int times = 0; times < 10; ++times) text += "@f" + std::to_string(level + 1) + ".rsp ";
    write("f" + std::to_string(level) + ".rsp", level < 16 ? text : "x");
  }
  // 99,999 arguments, named ten times (each time one more argument):
  // exactly 1,000,000; one more argument after them is too many.
  std::string lines;
  for (int line = 0; line < 99999; ++line) lines += "a\n";
  write("many.rsp", lines);
  write("ten.rsp",
        "@many.rsp\n@many.rsp\n@many.rsp\n@many.rsp\n@many.rsp\n"
        "@many.rsp\n@many.rsp\n@many.rsp\n@many.rsp\n@many.rsp\n");
  write("one.rsp", "\n\nlast");
  // 16 MiB of comment and an argument, four times: more than 64 MiB of text.
  write("large.rsp", "#" + std::string(16 << 20, 'c') + "\nw");
  write("four.rsp", "@large.rsp @large.rsp\n@large.rsp\n@large.rsp");
  struct bound_case {
    token_list arguments;
    std::string message;
    std::string origin;
  };
  const std::string too_many = "response files expand to more than 1000000 arguments";
  const std::string too_long = "response files expand to more than 64 MiB of text";
  const std::vector<bound_case> cases = {
      {{"@f1.rsp"}, too_many, "f16.rsp:1"},
      {{"-v", "@ten.rsp", "@one.rsp"}, too_many, "one.rsp:3"},
      {{"@four.rsp"}, too_long, "four.rsp:3"},
      {{"@large.rsp", "x", "@large.rsp", "@large.rsp", "@large.rsp"},
       too_long,
       "command line argument 5"},
  };
  for (const bound_case& c : cases) {
    SCOPED_TRACE(c.arguments[0]);
    expect_error<error>(
        [&] { expand_response_files(c.arguments); }, typeid(error), c.message,
        [&](const error& thrown) { EXPECT_EQ(to_string(thrown.origin()), c.origin); });
  }
  // Up to the bound everything is read; the arguments of the command line
  // do not count.
  const token_list expanded = expand_response_files({"-v", "@ten.rsp", "--", "@one.rsp"});
  ASSERT_EQ(expanded.size(), 999993u);
  EXPECT_EQ(expanded[1], "a");
  EXPECT_EQ(expanded.back(), "@one.rsp");
  EXPECT_EQ(expand_response_files({"@large.rsp", "@large.rsp", "@large.rsp"}),
            (token_list{"w", "w", "w"}));

  options_description desc;
  desc.add_options()("verbose,v", "");
  expect_error<error>(
      [&] {
        command_line_parser(token_list{"-v", "@f1.rsp"}).options(desc).response_files().run();
      },
      too_many, [](const error& thrown) { EXPECT_EQ(to_string(thrown.origin()), "f16.rsp:1"); });
}

TEST_F(response_files_test, command_line_parser_expands_when_it_runs) {
  write("build.rsp", "--jobs 8\n-D 'mode=release'");
  options_description desc;
  desc.add_options()("jobs,j", value<int>(), "")("define,D", value<token_list>(), "");
  positional_options_description positional;
  positional.add("target", -1);
  desc.add_options()("target", value<token_list>(), "");

  // The second "@build.rsp" follows "--", so it is not expanded and reaches "target" as text.
  const token_list arguments = {"@build.rsp", "app", "--", "@build.rsp"};
  variables_map map;
  store(command_line_parser(arguments).options(desc).positional(positional).response_files().run(),
        map);
  EXPECT_EQ(map["jobs"].as<int>(), 8);
  EXPECT_EQ(map["define"].as<token_list>(), token_list{"mode=release"});
  EXPECT_EQ(map["target"].as<token_list>(), (token_list{"app", "@build.rsp"}));

  // Without the setting "@build.rsp" is a positional token like any other.
  const parsed_options plain =
      command_line_parser(arguments).options(desc).positional(positional).run();
  // The "--" makes no record of its own, so four arguments give three records.
  ASSERT_EQ(plain.records.size(), 3U);
  EXPECT_EQ(plain.records[0].value_tokens, token_list{"@build.rsp"});

  // Another marker, and the wide parser.
  const std::vector<std::wstring> wide = {L"+build.rsp", L"@build.rsp"};
  // With '+' as the marker the file supplies the records for jobs and define, and "@build.rsp"
  // becomes the third record, an ordinary positional.
  const wparsed_options wide_parsed =
      wcommand_line_parser(wide).options(desc).positional(positional).response_files('+').run();
  ASSERT_EQ(wide_parsed.records.size(), 3U);
  EXPECT_EQ(wide_parsed.records[2].value_tokens, std::vector<std::wstring>{L"@build.rsp"});

  expect_error<error>(
      [&] { command_line_parser(token_list{"@none.rsp"}).options(desc).response_files().run(); },
      "cannot open response file 'none.rsp'");
}

// Records and errors of the parser name the file and line an argument was
// read from; the arguments after the file keep their own numbers.
TEST_F(response_files_test, records_and_errors_name_the_file_and_line) {
  write("build.rsp", "--jobs 8\n\n-D mode");
  options_description desc;
  desc.add_options()("jobs,j", value<int>(), "")("define,D", value<token_list>(), "");
  desc.add_options()("verbose,v", "");
  const parsed_options parsed = command_line_parser(token_list{"-v", "@build.rsp", "-v"})
                                    .options(desc)
                                    .response_files()
                                    .run();
  std::vector<std::string> origins;
  for (const option& record : parsed.records) origins.push_back(to_string(record.origin));
  EXPECT_EQ(origins, (token_list{"command line argument 1", "build.rsp:1", "build.rsp:3",
                                 "command line argument 3"}));

  write("bad.rsp", "-v\n--nope");
  expect_error<unknown_option>(
      [&] {
        command_line_parser(token_list{"-v", "@bad.rsp"}).options(desc).response_files().run();
      },
      "unknown option nope",
      [](const error& thrown) { EXPECT_EQ(to_string(thrown.origin()), "bad.rsp:2"); });
}

}  // namespace
}  // namespace zorvat::argvane
