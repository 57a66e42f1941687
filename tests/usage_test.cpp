// The usage line: the parts options and positional arguments become, and
// their wrapping.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "zorvat/argvane/options_description.hpp"
#include "zorvat/argvane/positional_options.hpp"
#include "zorvat/argvane/usage.hpp"
#include "zorvat/argvane/value_semantic.hpp"

namespace po = zorvat::argvane;

namespace {

// A small grep-like tool: every kind of part once.
class small_usage : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so both tests start from the same freshly
  // declared options. The parts come out in declaration order, so moving a declaration here
  // changes the expected strings below.
  small_usage() {
    po::options_description matching("Matching");
    matching.add_options()                                                                       //
        ("ignore-case,i", "ignore case")                                                         //
        ("regexp,e", po::value<std::vector<std::string>>()->value_name("PATTERN"), "a pattern")  //
        ("max-count,m", po::value<int>()->value_name("NUM")->range(1, 100), "stop after NUM");
    // Added before the options below, so -i, -e and -m lead the usage line although they belong to
    // a nested group.
    options.add(matching);
    // The wildcard "plugin.*" gives no part in either expected text. "pattern" and "file" are
    // declared without a value name, so their positional parts are the option names in upper case.
    options.add_options()                                                                 //
        ("output,o", po::value<std::string>()->value_name("FILE")->required(), "output")  //
        ("color", po::value<std::string>()->value_name("WHEN")->implicit_value("always"),
         "colour")  //
        ("mode,M", po::value<std::string>()->choices({"fast", "slow"})->implicit_value("fast"),
         "mode")                                                                 //
        ("verbose,v", po::count_switch(), "more output")                         //
        ("define,D", po::value<std::string>()->set_composing(), "a definition")  //
        ("plugin.*", po::value<std::string>(), "plugin settings")                //
        ("pattern", po::value<std::string>(), "")                                //
        ("file", po::value<std::vector<std::string>>(), "");
    // A count of -1 sets no limit and ends the line with "FILE...", while a count of 1 gives a
    // plain "PATTERN".
    positional.add("pattern", 1).add("file", -1);
  }

  po::options_description options;
  po::positional_options_description positional;
};

TEST_F(small_usage, shows_every_kind_of_part_on_one_line) {
  // The text is shorter than 200 columns, so nothing wraps. Only the required -o lacks brackets.
  // An optional value has brackets of its own, with "=" after a long name and nothing after a
  // short one.
  EXPECT_EQ(po::usage("grep", options, &positional, 200),
            "usage: grep [-i] [-e PATTERN]... [-m NUM] -o FILE [--color[=WHEN]] "
            "[-M[{fast|slow}]] [-v]... [-D arg]... PATTERN FILE...\n");
}

TEST_F(small_usage, wraps_under_the_first_option) {
  // Continuation lines are indented by 12, the length of "usage: grep ". The first line is 32
  // columns long; a space and the 8 of "[-m NUM]" would make 41, one too many for 40.
  EXPECT_EQ(po::usage("grep", options, &positional, 40),
            "usage: grep [-i] [-e PATTERN]...\n"
            "            [-m NUM] -o FILE\n"
            "            [--color[=WHEN]]\n"
            "            [-M[{fast|slow}]] [-v]...\n"
            "            [-D arg]... PATTERN FILE...\n");
  // The limit is smaller than the indent itself, so no part can fit. Each still gets a line to
  // itself, unbroken, and the first stays beside the program name.
  EXPECT_EQ(po::usage("grep", options, &positional, 10),
            "usage: grep [-i]\n"
            "            [-e PATTERN]...\n"
            "            [-m NUM]\n"
            "            -o FILE\n"
            "            [--color[=WHEN]]\n"
            "            [-M[{fast|slow}]]\n"
            "            [-v]...\n"
            "            [-D arg]...\n"
            "            PATTERN\n"
            "            FILE...\n");
}

// An option that the positional description names is shown only as its
// positional argument, whatever its description.
TEST(usage, positional_names_repeat_for_finite_counts_and_their_options_are_no_options) {
  po::options_description options;
  options.add_options()                                                 //
      ("input", po::value<std::string>()->value_name("SRC"), "source")  //
      ("pair", po::value<std::vector<int>>(), "");
  po::positional_options_description positional;
  // "rest" has no option behind it, so its part can come only from the positional name. The count
  // of 2 writes PAIR twice instead of adding dots.
  positional.add("input", 1).add("pair", 2).add("rest", 1);
  EXPECT_EQ(po::usage("tool", options, &positional), "usage: tool SRC PAIR PAIR REST\n");
  // Without the positional description the same two options return as ordinary parts, and the
  // vector is marked as repeatable.
  EXPECT_EQ(po::usage("tool", options), "usage: tool [--input SRC] [--pair arg]...\n");
  EXPECT_EQ(po::usage("tool", po::options_description()), "usage: tool\n");
}

// A hidden option has no option part; as a positional sink it still gives its
// positional name, whatever its description.
TEST(usage, hidden_options_have_no_part_and_their_positions_stay) {
  po::options_description options;
  options.add_options()                                  //
      ("debug", po::value<int>()->hidden(), "internal")  //
      ("quiet,q", "say less")                            //
      ("file", po::value<std::vector<std::string>>()->value_name("FILE")->hidden(), "a file");
  po::positional_options_description positional;
  positional.add("file", -1);
  EXPECT_EQ(po::usage("tool", options, &positional), "usage: tool [-q] FILE...\n");
  // With no positional description, nothing is left to show the hidden "file".
  EXPECT_EQ(po::usage("tool", options), "usage: tool [-q]\n");
}

// A negatable option is shown by both forms of its long name, a deprecated
// option not at all, an alias never; maps and delimited lists repeat.
TEST(usage, negatable_deprecated_and_gathering_options) {
  enum class pace { fast, slow };
  po::options_description options;
  options.add_options()                                                              //
      ("verbose,v", po::bool_switch()->negatable(), "talk")                          //
      ("cache", po::bool_switch()->negatable()->required()->alias("store"), "")      //
      ("old", po::value<int>()->deprecated("use --new"), "old")                      //
      ("define,D", po::value<std::map<std::string, std::string>>(), "a definition")  //
      ("include,I", po::value<std::vector<std::string>>()->set_delimiter(','), "")   //
      ("level", po::value<std::optional<int>>(), "level")                            //
      ("pace", po::value<pace>()->choices({{"fast", pace::fast}, {"slow", pace::slow}}), "");
  // "--[no-]cache" has no outer brackets because it is required. The optional<int> of --level
  // changes nothing in its part, and --pace lists the names of its choices, not the enum values.
  EXPECT_EQ(po::usage("tool", options, nullptr, 200),
            "usage: tool [--[no-]verbose] --[no-]cache [-D arg]... [-I arg]... [--level arg] "
            "[--pace {fast|slow}]\n");
}

TEST(usage, forty_options_at_two_line_lengths) {
  po::options_description options;
  // Even numbers become switches and odd ones take a value, so part lengths vary: 12 for
  // "[--option-0]", 14 for "[--option-1 N]", and one more each from number 10 on.
  for (int index = 0; index < 40; ++index) {
    const std::string name = "option-" + std::to_string(index);
    if (index % 2 == 0) {
      options.add_options()(name.c_str(), "a switch");
    } else {
      options.add_options()(name.c_str(), po::value<int>()->value_name("N"), "a number");
    }
  }
  for (const unsigned line_length : {80U, 120U}) {
    SCOPED_TRACE(line_length);
    const std::string text = po::usage("many", options, nullptr, line_length);
    std::string joined;
    std::size_t line_start = 0;
    std::size_t lines = 0;
    std::size_t previous_length = 0;
    while (line_start < text.size()) {
      const std::size_t line_end = text.find('\n', line_start);
      // The last line must end in a newline too. This has to be an ASSERT: npos + 1 wraps to 0,
      // which would restart the loop forever.
      ASSERT_NE(line_end, std::string::npos);
      const std::string line = text.substr(line_start, line_end - line_start);
      EXPECT_LE(line.size(), line_length) << line;
      // The first line has neither an indent nor a predecessor. On later lines a part starts at
      // index 12, so the index of its "]" minus 11 is its length: for "[--option-5 N]", 25 - 11 =
      // 14.
      if (lines > 0) {
        EXPECT_EQ(line.substr(0, 12), std::string(12, ' '));
        EXPECT_NE(line[12], ' ');
        // The previous line ended only because this line's first part did not fit.
        EXPECT_GT(previous_length + 1 + line.find(']') - 11, line_length);
      }
      // Set only after the checks above, which need the length of the line before. At 80 the first
      // line holds options 0 to 4 and is exactly 80 long, so a line may fill the limit completely.
      previous_length = line.size();
      // Dropping 11 of the 12 indent spaces keeps one as the separator, so the joined text equals
      // the unwrapped line.
      joined += lines == 0 ? line : line.substr(11);
      line_start = line_end + 1;
      ++lines;
    }
    std::string expected = "usage: many";
    for (int index = 0; index < 40; ++index) {
      expected += index % 2 == 0 ? " [--option-" + std::to_string(index) + "]"
                                 : " [--option-" + std::to_string(index) + " N]";
    }
    EXPECT_EQ(joined, expected);
    // Guards against too little wrapping. The parts and the spaces between them take 589 columns;
    // with 68 usable per line at 80 and 108 at 120, at least 9 and 6 lines are needed.
    EXPECT_GT(lines, line_length == 80U ? 7U : 5U);
  }
}

}  // namespace
