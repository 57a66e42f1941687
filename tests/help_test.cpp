// The help text: layout of the name column, wrapping of paragraphs, hanging
// indents after a tab, group sections, UTF-8 texts, and the wrapping
// properties over generated texts and line lengths.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "zorvat/argvane/errors.hpp"
#include "zorvat/argvane/options_description.hpp"
#include "zorvat/argvane/typed_value.hpp"
#include "zorvat/argvane/value_semantic.hpp"

#include "support/expect_error.hpp"

namespace zorvat::argvane {
namespace {

using argvane_test::expect_error;

// Prints through the stream operator, as a program would. When printing throws, the partial text
// is lost with the local stream, so the tests that check what was written before a throw use a
// stream of their own.
std::string help_text(const options_description& collection) {
  std::ostringstream out;
  out << collection;
  return out.str();
}

// padded() passes a difference of unsigned sizes as the count, so its argument may be at most 24
// characters long; a longer one would turn into a huge count. Sections with a wider name column
// spell out their padding instead.
std::string spaces(std::size_t count) { return std::string(count, ' '); }

// A name column text padded to the width 24 of a section of short names.
std::string padded(const std::string& names) { return names + spaces(24 - names.size()); }

// The characters that wrapping may neither drop nor reorder.
std::string visible_characters(const std::string& text) {
  // Wrapping adds newlines and indents, may drop a space at a line start and does not print tabs,
  // so all three characters are left out. What remains must be equal for the help text given and
  // the text printed.
  std::string visible;
  for (const char c : text) {
    if (c != ' ' && c != '\t' && c != '\n') visible += c;
  }
  return visible;
}

// Splits at newlines only and keeps trailing spaces, so the size of a line is its full printed
// length in bytes. The newline that ends the output does not produce an empty last line.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The widest row here, "  -I [ --include-path ] arg", has 27 characters, so this section's name
// column is 28 wide and 59 - 28 = 31 characters are left for text. "included files, in the order
// in" fills those 31 exactly. The tab after "fast: " sets a hanging indent of 6 for that
// paragraph's second line.
TEST(help_test, worked_example_is_printed_byte_for_byte) {
  options_description collection("Allowed options", 60);
  collection.add_options()                                             //
      ("help,h", "produce help message")                               //
      ("compression,c", new untyped_value(), "set compression level")  //
      ("include-path,I", new untyped_value(),
       "directories searched for included files, in the order in which they are given on the "
       "command line")  //
      ("mode", new untyped_value(),
       "one of:\nfast: \tquick run that skips most checks of the input data\nslow: \tfull run")  //
      ("verbose", new untyped_value(true));
  // The group is laid out with its own width: its only row has 22 characters, so the column stays
  // at the minimum of 24 although the main section uses 28.
  options_description advanced("Advanced", 60);
  advanced.add_options()("threads,j", new untyped_value(), "number of worker threads");
  collection.add(advanced);

  const std::string expected =
      "Allowed options:\n"
      "  -h [ --help ]             produce help message\n"
      "  -c [ --compression ] arg  set compression level\n"
      "  -I [ --include-path ] arg directories searched for \n"
      "                            included files, in the order in\n"
      "                            which they are given on the \n"
      "                            command line\n"
      "  --mode arg                one of:\n"
      "                            fast: quick run that skips most\n"
      "                                  checks of the input data\n"
      "                            slow: full run\n"
      "  --verbose \n"
      "\n"
      "Advanced:\n"
      "  -j [ --threads ] arg  number of worker threads\n";
  // The whole text is compared, including spaces that are hard to see: "searched for " keeps the
  // space it was broken after, and the "--verbose " row without a description ends in a space and
  // gets no padding.
  EXPECT_EQ(help_text(collection), expected);
}

// One option "--a" (name column "  --a ", so W is 24) with a help text.
struct paragraph_case {
  const char* label;
  std::string help;
  // The length as passed to the collection. Lengths above 1 are reduced by one before use, so 60
  // allows lines of 59 characters.
  unsigned line_length;
  std::string expected;  // what follows the name column and its padding
};

// W is the name column width, L the line length after its reduction by one, and D = L - W the room
// for text. With W at 24, length 60 gives D = 59 - 24 = 35, length 26 gives D = 1, and length 25
// gives L = W, where nothing is wrapped.
TEST(help_test, paragraphs_are_wrapped_within_the_line_length) {
  const std::string indent = "\n" + spaces(24);
  const std::string bs33(33, 'b');
  // The cases sit on both sides of each limit. A word moves to the next line only if less than
  // half of D would be filled by its start: after 18 letters and a space 16 columns are left, so
  // it moves; after 17 letters and a space 17 are left, so it is split. A tab after 34 characters
  // indents the following lines by 34, which leaves one column for each "r"; a tab at 35 or later
  // would leave none and is ignored.
  const std::vector<paragraph_case> cases = {
      {"short paragraph", "short text", 60, "short text\n"},
      {"paragraph of exactly D", std::string(35, 'p'), 60, std::string(35, 'p') + "\n"},
      {"one more than D", std::string(36, 'p'), 60, std::string(35, 'p') + indent + "p\n"},
      {"lone space too early: word split", "x " + std::string(40, 'b'), 60,
       "x " + bs33 + indent + "bbbbbbb\n"},
      {"unbroken word", std::string(70, 'w'), 60,
       std::string(35, 'w') + indent + std::string(35, 'w') + "\n"},
      {"break after the last space", "aaaa bbbb cccc dddd eeee ffff gggg hhhh", 60,
       "aaaa bbbb cccc dddd eeee ffff gggg " + indent + "hhhh\n"},
      // D is 35: a word start may move on when fewer than 17 characters of it fit.
      {"16 characters of the word move on", std::string(18, 'a') + " " + std::string(30, 'b'), 60,
       std::string(18, 'a') + " " + indent + std::string(30, 'b') + "\n"},
      {"17 characters of the word are split off", std::string(17, 'a') + " " + std::string(30, 'b'),
       60,
       std::string(17, 'a') + " " + std::string(17, 'b') + indent + std::string(13, 'b') + "\n"},
      {"one leading space of a line is dropped", std::string(35, 'a') + " b", 60,
       std::string(35, 'a') + indent + "b\n"},
      {"two leading spaces are kept", std::string(35, 'a') + "  b", 60,
       std::string(35, 'a') + indent + "  b\n"},
      {"a single space ending the paragraph is kept", std::string(35, 'a') + " ", 60,
       std::string(35, 'a') + indent + " \n"},
      {"leading newline", "\nafter", 60, indent + "after\n"},
      {"trailing newline", "before\n", 60, "before" + indent + "\n"},
      {"doubled newline", "one\n\ntwo", 60, "one" + indent + indent + "two\n"},
      {"only a newline", "\n", 60, indent + "\n"},
      {"tab sets a hanging indent", "ab\t" + std::string(40, 'c'), 60,
       "ab" + std::string(33, 'c') + indent + "  " + std::string(7, 'c') + "\n"},
      {"tab at D gives no indent", std::string(35, 'q') + "\t" + std::string(10, 'r'), 60,
       std::string(35, 'q') + indent + std::string(10, 'r') + "\n"},
      {"tab past D gives no indent", std::string(40, 'q') + "\tr", 60,
       std::string(35, 'q') + indent + "qqqqqr\n"},
      {"tab at the last column of D", std::string(34, 'q') + "\t" + std::string(3, 'r'), 60,
       std::string(34, 'q') + "r" + indent + spaces(34) + "r" + indent + spaces(34) + "r\n"},
      {"tabs in different paragraphs", "a\tb\nc\td", 60, "ab" + indent + "cd\n"},
      {"W equals L: written whole", std::string(50, 'z'), 25, std::string(50, 'z') + "\n"},
      {"W larger than L: written whole", std::string(70, 'z'), 24, std::string(70, 'z') + "\n"},
      {"line length 0", "some text " + std::string(100, 'y'), 0,
       "some text " + std::string(100, 'y') + "\n"},
      {"line length 1", std::string(100, 'y'), 1, std::string(100, 'y') + "\n"},
      {"one column of description", "abc de", 26,
       "a" + indent + "b" + indent + "c" + indent + "d" + indent + "e\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case gets a fresh collection without a caption, so the output starts directly with the
    // name column.
    options_description collection(c.line_length);
    collection.add_options()("a", c.help.c_str());
    EXPECT_EQ(help_text(collection), padded("  --a ") + c.expected);
  }
}

// Texts in UTF-8 are measured in characters, not bytes, and no line ends
// inside a character. Each case holds one option; W is 24 unless the name is
// wider, L is 59.
TEST(help_test, utf8_texts_are_wrapped_by_characters) {
  const std::string indent = "\n" + spaces(24);
  // The count constructor of std::string repeats a single char, while these characters take two or
  // three bytes, so the text is appended as a whole.
  const auto repeat = [](const std::string& text, std::size_t count) {
    std::string repeated;
    for (std::size_t i = 0; i < count; ++i) repeated += text;
    return repeated;
  };
  // The expected text includes the name column here, since the name and with it the padding differ
  // between cases.
  struct utf8_case {
    const char* label;
    std::string name;
    std::string help;
    std::string expected;
  };
  const std::string e_acute = "\xC3\xA9";  // é
  const std::string euro = "\xE2\x82\xAC";
  // 36 two-byte characters are 72 bytes but break after the 35th character, and 34 of them stay on
  // one line despite their 68 bytes. The name of five characters takes 2 + 2 + 5 + 1 = 10 columns,
  // hence 14 spaces of padding. With 20 characters the column becomes 26 wide, so only two spaces
  // follow the name. The literal is split before "e" because that letter would otherwise be read
  // as another digit of the hex escape.
  const std::vector<utf8_case> cases = {
      {"two-byte characters at the line end", "a", repeat(e_acute, 36),
       padded("  --a ") + repeat(e_acute, 35) + indent + e_acute + "\n"},
      {"three-byte characters at the line end", "a", repeat(euro, 40),
       padded("  --a ") + repeat(euro, 35) + indent + repeat(euro, 5) + "\n"},
      {"shorter than D in characters, longer in bytes", "a", repeat(e_acute, 34),
       padded("  --a ") + repeat(e_acute, 34) + "\n"},
      {"a word moves on by its characters", "a",
       repeat("\xC3\xBC", 20) + " " + repeat("\xC3\xB6", 20),
       padded("  --a ") + repeat("\xC3\xBC", 20) + " " + indent + repeat("\xC3\xB6", 20) + "\n"},
      {"a tab indent counts characters", "a", e_acute + ":\t" + std::string(40, 'x'),
       padded("  --a ") + e_acute + ":" + std::string(33, 'x') + indent + "  " +
           std::string(7, 'x') + "\n"},
      {"the name column counts characters",
       "gr\xC3\xB6\xC3\x9F"
       "e",
       "size",
       "  --gr\xC3\xB6\xC3\x9F"
       "e " +
           spaces(14) + "size\n"},
      {"a wide name column counts characters", repeat(e_acute, 20), "text",
       "  --" + repeat(e_acute, 20) + "  text\n"},
      // Not UTF-8 (a Latin-1 byte first): counted in bytes, but the euro sign
      // that the line length would cut moves to the next line whole.
      {"invalid text is not cut inside a character", "a",
       "\xE9" + std::string(33, 'a') + euro + "bbb",
       padded("  --a ") + "\xE9" + std::string(33, 'a') + indent + euro + "bbb\n"},
  };
  for (const utf8_case& c : cases) {
    SCOPED_TRACE(c.label);
    options_description collection(60);
    collection.add_options()(c.name.c_str(), c.help.c_str());
    EXPECT_EQ(help_text(collection), c.expected);
  }
}

// A collection with neither caption nor options prints nothing, not even an empty line, and a
// caption is printed even when no option follows it.
TEST(help_test, options_and_captions_without_text) {
  EXPECT_EQ(help_text(options_description()), "");
  EXPECT_EQ(help_text(options_description("", 60)), "");
  EXPECT_EQ(help_text(options_description("Only a caption")), "Only a caption:\n");

  // Without a description the name column is not padded. A row that shows no argument still ends
  // in the space after its name, while a row with "arg" ends right after it.
  options_description collection;
  collection.add_options()("verbose", "")("file,f", new untyped_value());
  EXPECT_EQ(help_text(collection), "  --verbose \n  -f [ --file ] arg\n");
}

// "[env: NAME]" ends the description of an option that names its
// variable, and is wrapped with it like any other words.
TEST(help_test, environment_variable_ends_the_description) {
  // The suffix is joined to the text with one space, or stands alone when the text is empty. It is
  // not kept together: "where the files of the run go [env:" is exactly the 35 characters
  // available, so the name of the variable goes to the next line.
  options_description collection(60);
  collection.add_options()("level", value<int>()->env("APP_LEVEL"), "how much")(
      "quiet", value<int>()->env("APP_QUIET"), "")("path", value<std::string>()->env("APP_PATH"),
                                                   "where the files of the run go")(
      "plain", value<int>(), "no variable");
  EXPECT_EQ(help_text(collection),
            "  --level arg           how much [env: APP_LEVEL]\n"
            "  --quiet arg           [env: APP_QUIET]\n"
            "  --path arg            where the files of the run go [env:\n"
            "                        APP_PATH]\n"
            "  --plain arg           no variable\n");
}

TEST(help_test, a_wide_option_widens_its_column_without_wrapping) {
  options_description collection(24);
  collection.add_options()("file", new untyped_value(), std::string(70, 't').c_str());
  // W is 24 (the minimum), L is 23: no room for a description at all.
  EXPECT_EQ(help_text(collection), "  --file arg" + spaces(12) + std::string(70, 't') + "\n");

  // The name alone is longer than the line, so no text is wrapped, but the newline in "text\nmore"
  // still starts a new line, indented by the full column width.
  const std::string long_name(100, 'n');
  options_description huge_names(80);
  huge_names.add_options()(long_name.c_str(), "word word")("b", "text\nmore");
  // The two leading spaces, the two dashes, the name, the space after it, and one more column
  // between names and text: 106 in total.
  const std::size_t width = 2 + 2 + 100 + 1 + 1;
  EXPECT_EQ(help_text(huge_names), "  --" + long_name + "  word word\n  --b " + spaces(width - 6) +
                                       "text\n" + spaces(width) + "more\n");
}

// The limit of one tab holds for each paragraph, so "fine" may have two tabs in its two
// paragraphs. The error for "bad" appears only when its text is formatted, after the complete
// first row and the padded name column of the second have been written.
TEST(help_test, a_second_tab_throws_after_the_earlier_output) {
  options_description collection("Tabs", 60);
  collection.add_options()("fine", "x\ty\nz\tw")("bad", "ab\tcd\tef");
  std::ostringstream out;
  expect_error<error>([&] { out << collection; }, "Only one tab per paragraph is allowed");
  const std::string indent = spaces(24);
  EXPECT_EQ(out.str(),
            "Tabs:\n" + padded("  --fine ") + "xy\n" + indent + "zw\n" + padded("  --bad "));
}

// Lengths 0, 1, 24 and 25 leave no room beside the 24 columns of names, and UINT_MAX leaves more
// than any text needs. The tab check must therefore come before the decision to write a paragraph
// unwrapped.
TEST(help_test, a_second_tab_throws_even_when_nothing_is_wrapped) {
  for (const unsigned line_length : {0u, 1u, 24u, 25u, UINT_MAX}) {
    SCOPED_TRACE(line_length);
    options_description collection(line_length);
    collection.add_options()("a", "\t\t");
    std::ostringstream out;
    expect_error<error>([&] { out << collection; }, "Only one tab per paragraph is allowed");
  }
}

// The group option's name column text is 40 characters long, so both
// sections get the name column width 41.
TEST(help_test, a_wide_group_option_widens_the_main_section) {
  // The width passes upward only: the main section takes the wider column of its group, whereas "
  // --short " alone would need no more than the minimum of 24.
  options_description collection("Main", 80);
  collection.add_options()("short", "text");
  options_description group("Group", 80);
  group.add_options()("a-very-long-option-name-in-group", new untyped_value(), "grouped");
  collection.add(group);
  EXPECT_EQ(help_text(collection), "Main:\n  --short " + spaces(41 - 10) + "text\n\nGroup:\n" +
                                       "  --a-very-long-option-name-in-group arg grouped\n");
}

// A hidden option is neither printed nor counted for the name column, in its
// own section or a group's; a section whose options are all hidden is left
// out, caption and all.
TEST(help_test, hidden_options_are_left_out_and_do_not_widen_the_column) {
  options_description collection("Main", 80);
  collection.add_options()                                                       //
      ("short", "text")                                                          //
      ("a-very-long-hidden-option-name", value<int>()->hidden(), "never shown")  //
      ("last", value<int>()->value_name("N"), "shown");
  options_description group("Group", 80);
  group.add_options()("another-very-long-hidden-option", value<int>()->hidden(), "hidden");
  collection.add(group);
  options_description after("After", 80);
  after.add_options()("after", "a");
  collection.add(after);
  EXPECT_EQ(help_text(collection), "Main:\n" + padded("  --short ") + "text\n" +
                                       padded("  --last N ") + "shown\n\nAfter:\n" +
                                       padded("  --after ") + "a\n");
}

// A negatable option shows both forms of its long name; aliases and
// deprecated options are not shown and widen no column; named choices show
// their names, and the default by its name.
TEST(help_test, names_of_negatable_aliased_and_deprecated_options) {
  enum class pace { fast, slow };
  options_description collection("Main", 80);
  collection.add_options()                                                      //
      ("verbose,v", bool_switch()->negatable(), "talk")                         //
      ("cache", bool_switch()->negatable()->alias("store"), "keep results")     //
      ("colour", value<std::string>()->alias("a-very-long-alias-name"), "hue")  //
      ("a-very-long-deprecated-name", value<int>()->deprecated("gone"), "old")  //
      ("pace",
       value<pace>()
           ->choices({{"fast", pace::fast}, {"slow", pace::slow}})
           ->set_default(pace::slow),
       "how fast");
  EXPECT_EQ(help_text(collection),
            "Main:\n"
            "  -v [ --[no-]verbose ]      talk\n"
            "  --[no-]cache               keep results\n"
            "  --colour arg               hue\n"
            "  --pace {fast|slow} (=slow) how fast\n");
  EXPECT_EQ(collection.options()[0]->format_name(), "-v [ --[no-]verbose ]");
}

// A section is left out when it holds options, in itself or in the groups
// inside it, and all of them are hidden; its groups go with it. A section
// whose own options are hidden but that holds a group with a shown option
// keeps its caption, as a section without options of its own does, and a
// section without any options keeps its caption too.
TEST(help_test, sections_whose_options_are_all_hidden_are_left_out) {
  const auto hidden_group = [](const char* caption, const char* name) {
    options_description group(caption, 80);
    group.add_options()(name, value<int>()->hidden(), "hidden");
    return group;
  };
  options_description all_hidden("Options", 80);
  all_hidden.add_options()("secret", value<int>()->hidden(), "hidden");
  all_hidden.add(hidden_group("Inner", "deeper-secret"));
  all_hidden.add(options_description("Empty", 80));
  EXPECT_EQ(help_text(all_hidden), "");

  options_description outer = hidden_group("Outer", "outer-secret");
  options_description shown("Shown", 80);
  shown.add_options()("visible", "v");
  outer.add(shown);
  options_description gone = hidden_group("Gone", "gone-secret");
  gone.add(options_description("Empty inside", 80));
  options_description collection("Main", 80);
  collection.add(gone);
  collection.add(outer);
  collection.add(options_description("No options", 80));
  EXPECT_EQ(help_text(collection),
            "Main:\n\nOuter:\n\nShown:\n" + padded("  --visible ") + "v\n\nNo options:\n");
}

// Nested groups are printed depth first: "Inner" follows "First", which contains it, and precedes
// the group added after "First". The group with an empty caption is set off by a blank line alone.
TEST(help_test, own_options_come_first_then_groups_in_order) {
  options_description inner("Inner", 80);
  inner.add_options()("deep", "d");
  options_description first("First", 80);
  first.add_options()("one", "1");
  first.add(inner);
  options_description second("", 80);
  second.add_options()("two", "2");

  options_description collection("Main", 80);
  collection.add_options()("early", "e");
  collection.add(first);
  collection.add(second);
  // Added after both groups, yet expected right behind "early", because a section prints all of
  // its own options before any group.
  collection.add_options()("late", "l");
  const auto row = [](const std::string& names, const std::string& text) {
    return padded(names) + text + "\n";
  };
  EXPECT_EQ(help_text(collection), "Main:\n" + row("  --early ", "e") + row("  --late ", "l") +
                                       "\nFirst:\n" + row("  --one ", "1") + "\nInner:\n" +
                                       row("  --deep ", "d") + "\n" + row("  --two ", "2"));
}

// align_groups(): every section of the collection, nested groups included,
// takes the widest name column of the whole tree; without it each section
// is sized over its own options and its groups'. Hidden options count for
// neither. A group that aligns its own groups aligns only those, and copies
// keep the setting.
TEST(help_test, aligned_groups_share_the_widest_name_column) {
  const auto row = [](const std::string& names, std::size_t width, const std::string& text) {
    return names + spaces(width - names.size()) + text + "\n";
  };
  options_description deep("Deep", 80);
  deep.add_options()("a-rather-long-option-name", value<int>()->value_name("N"), "deep")  //
      ("also-hidden-and-much-longer-than-the-rest", value<int>()->hidden(), "never shown");
  options_description inner("Inner", 80);
  inner.add_options()("in", "i");
  inner.add(deep);
  options_description sibling("Sibling", 80);
  sibling.add_options()("sibling", "s");
  options_description tree("Main", 80);
  tree.add_options()("top", "t");
  tree.add(inner).add(sibling);

  // The widest name column text, "  --a-rather-long-option-name N", is 31
  // characters wide: the descriptions of its section start at column 32.
  const std::string sized_per_section = "Main:\n" + row("  --top ", 32, "t") + "\nInner:\n" +
                                        row("  --in ", 32, "i") + "\nDeep:\n" +
                                        row("  --a-rather-long-option-name N ", 32, "deep") +
                                        "\nSibling:\n" + row("  --sibling ", 24, "s");
  EXPECT_EQ(help_text(tree), sized_per_section);

  options_description aligned = tree;
  aligned.align_groups();
  const std::string all_aligned = "Main:\n" + row("  --top ", 32, "t") + "\nInner:\n" +
                                  row("  --in ", 32, "i") + "\nDeep:\n" +
                                  row("  --a-rather-long-option-name N ", 32, "deep") +
                                  "\nSibling:\n" + row("  --sibling ", 32, "s");
  EXPECT_EQ(help_text(aligned), all_aligned);
  EXPECT_EQ(help_text(tree), sized_per_section) << "the copy's setting is its own";
  options_description assigned;
  assigned = aligned;
  EXPECT_EQ(help_text(assigned), all_aligned);

  // Aligning a group aligns what is inside it, wherever the group is added.
  options_description wide_sibling("Sibling", 80);
  wide_sibling.add_options()("sibling-with-a-long-name", "s");
  options_description aligned_inner = inner;
  aligned_inner.align_groups();
  aligned_inner.add(wide_sibling);
  options_description outer("Main", 80);
  outer.add_options()("top", "t");
  outer.add(aligned_inner).add(sibling);
  EXPECT_EQ(help_text(outer), "Main:\n" + row("  --top ", 32, "t") + "\nInner:\n" +
                                  row("  --in ", 32, "i") + "\nDeep:\n" +
                                  row("  --a-rather-long-option-name N ", 32, "deep") +
                                  "\nSibling:\n" + row("  --sibling-with-a-long-name ", 32, "s") +
                                  "\nSibling:\n" + row("  --sibling ", 24, "s"));

  // Narrow trees still get the column of 24.
  options_description narrow("Narrow", 80);
  narrow.add_options()("x", "x");
  narrow.add(sibling).align_groups();
  EXPECT_EQ(help_text(narrow),
            "Narrow:\n" + row("  --x ", 24, "x") + "\nSibling:\n" + row("  --sibling ", 24, "s"));
}

// With the largest unsigned length, a width computation that overflowed would show up here as
// unexpected line breaks. The tab is still removed although there is no second line to indent.
TEST(help_test, the_largest_line_length_never_wraps) {
  options_description collection(UINT_MAX);
  const std::string paragraph = "a\t" + std::string(5000, 'x') + " " + std::string(5000, 'y');
  collection.add_options()("a", paragraph.c_str());
  EXPECT_EQ(help_text(collection),
            padded("  --a ") + "a" + std::string(5000, 'x') + " " + std::string(5000, 'y') + "\n");
}

TEST(help_test, a_paragraph_of_100000_characters_is_wrapped_correctly) {
  const std::size_t length = 100000;
  options_description collection(80);  // W 24, L 79, D 55
  collection.add_options()("a", std::string(length, 'x').c_str());
  std::string expected = padded("  --a ");
  // Builds the expected text independently of the wrapping code: 1818 full lines of 55 characters
  // and a last one of 10, each line after the first behind an indent of 24.
  for (std::size_t written = 0; written < length; written += 55) {
    if (written > 0) expected += "\n" + spaces(24);
    expected += std::string(std::min<std::size_t>(55, length - written), 'x');
  }
  EXPECT_EQ(help_text(collection), expected + "\n");

  // Words: every line stays within L and no character is lost.
  std::string words;
  while (words.size() < length) words += "lorem ipsum dolor sit amet ";
  options_description wordy(80);
  wordy.add_options()("a", words.c_str());
  const std::string output = help_text(wordy);
  // The text is plain ASCII, so bytes and columns are the same. This checks only the limit; the
  // next check shows that no word was lost or reordered.
  for (const auto& line : lines_of(output)) ASSERT_LE(line.size(), 79u);
  EXPECT_EQ(visible_characters(output), "--a" + visible_characters(words));
}

// Help texts of letters, spaces, newlines and sometimes tabs; name columns of
// varying width; line lengths around the name column width and beyond.
TEST(help_test, wrapping_keeps_every_character_and_the_line_length) {
  // The fixed seed makes every run use the same texts, so a failing round can be repeated.
  std::mt19937 random(20240611u);
  // Six spaces among fifteen characters give short words and frequent runs of spaces. Tabs are
  // missing on purpose: they are inserted separately below, so that most texts are valid.
  const std::string alphabet = "abcdefgh      \n";
  for (int round = 0; round < 3000; ++round) {
    std::string help;
    const std::size_t help_length = random() % 300;
    for (std::size_t i = 0; i < help_length; ++i) help += alphabet[random() % alphabet.size()];
    // A quarter of the texts get this tab, and one in sixteen gets the next one independently. The
    // + 1 allows a position at the end and avoids a division by zero for an empty text.
    if (random() % 4 == 0) help.insert(random() % (help.size() + 1), "\t");
    if (random() % 16 == 0) help.insert(random() % (help.size() + 1), "\t");
    const std::string name(1 + random() % 40, 'n');
    // Mirrors the layout rule: two spaces, two dashes, the name and a space, at least 23, plus
    // one. Names of up to 18 characters give 24, and one of 40 gives 46.
    const std::size_t name_width = std::max<std::size_t>(23, 2 + 2 + name.size() + 1) + 1;
    // The lengths around the column width are the critical ones: after the reduction by one,
    // name_width + 1 leaves no room for text and name_width + 2 leaves a single column.
    const std::vector<unsigned> lengths = {0u,
                                           1u,
                                           2u,
                                           static_cast<unsigned>(name_width),
                                           static_cast<unsigned>(name_width + 1),
                                           static_cast<unsigned>(name_width + 2),
                                           static_cast<unsigned>(random() % 160),
                                           UINT_MAX};
    const unsigned line_length = lengths[random() % lengths.size()];
    SCOPED_TRACE("round " + std::to_string(round) + ", line length " + std::to_string(line_length) +
                 ", help '" + help + "'");

    // Two tabs are an error only within one paragraph, so the text is split at newlines in the
    // same way as the help text. This predicts whether printing must throw.
    bool two_tabs_in_a_paragraph = false;
    std::istringstream paragraphs(help);
    for (std::string paragraph; std::getline(paragraphs, paragraph);) {
      two_tabs_in_a_paragraph |= std::count(paragraph.begin(), paragraph.end(), '\t') > 1;
    }

    options_description collection(line_length);
    collection.add_options()(name.c_str(), help.c_str());
    std::ostringstream out;
    if (two_tabs_in_a_paragraph) {
      expect_error<error>([&] { out << collection; }, "Only one tab per paragraph is allowed");
      // After a throw the output is incomplete, so the checks below do not apply to this round.
      continue;
    }
    out << collection;
    const std::string output = out.str();
    EXPECT_EQ(visible_characters(output), "--" + name + visible_characters(help));
    const std::size_t reduced_length = line_length > 1 ? line_length - 1 : line_length;
    const auto lines = lines_of(output);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      // The limit holds only if at least one column is left for text. Otherwise paragraphs are
      // written whole and may be longer than the line.
      if (name_width < reduced_length) {
        ASSERT_LE(lines[i].size(), reduced_length) << lines[i];
      }
      // With a single option, the first line alone carries the name. Each later line, even that of
      // an empty paragraph, must start with the full indent; a line shorter than the indent
      // compares unequal and fails too.
      if (i > 0) {
        ASSERT_EQ(lines[i].compare(0, name_width, spaces(name_width)), 0) << lines[i];
      }
    }
  }
}

}  // namespace
}  // namespace zorvat::argvane
