// Tests of write_config: the lines it writes (origins, order, lists,
// defaults, wildcards, options it skips), the round trip through
// parse_config_file and store() for every kind of value (delimited lists,
// maps, optionals and named choices too), and the comment lines for values
// it cannot write.
#include <gtest/gtest.h>

#include <cmath>
#include <istream>
#include <limits>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/environment_guard.hpp"
#include "support/gathered_values.hpp"
#include "support/program_types.hpp"
#include "zorvat/argvane.hpp"

namespace zorvat::argvane {
namespace {

using argvane_test::opaque;
using argvane_test::point;

// The value of every entry as one text that says its type, so that two maps
// compare by their values alone (not by whether a value is a default).
std::string value_text(const variable_value& entry) {
  // The pointer form of any_cast gives null for another type instead of throwing, so the chain
  // below picks the branch by the type held.
  const any& value = entry.holder();
  std::ostringstream text;
  // With max_digits10 digits two different doubles never print alike, so a digit lost in the round
  // trip shows up as a different text.
  text.precision(std::numeric_limits<double>::max_digits10);
  if (const auto* held = std::any_cast<std::string>(&value)) {
    text << "string " << *held;
  } else if (const auto* number = std::any_cast<int>(&value)) {
    text << "int " << *number;
  } else if (const auto* floating = std::any_cast<double>(&value)) {
    text << "double " << *floating;
  } else if (const auto* flag = std::any_cast<bool>(&value)) {
    text << "bool " << *flag;
  } else if (const auto* place = std::any_cast<point>(&value)) {
    text << "point " << *place;
  } else if (const auto* strings = std::any_cast<std::vector<std::string>>(&value)) {
    text << "strings";
    // The brackets keep the element borders visible: {"a b", "c"} gives "strings [a b] [c]", while
    // {"a", "b c"} gives "strings [a] [b c]".
    for (const std::string& element : *strings) text << " [" << element << "]";
  } else if (const auto* numbers = std::any_cast<std::vector<int>>(&value)) {
    text << "ints";
    for (const int element : *numbers) text << ' ' << element;
  } else {
    // A type without a branch gives "?" whatever its value. An option of a new type in the fixture
    // needs a branch above, or its values would compare equal unseen.
    text << "?";
  }
  return text.str();
}

// Maps the names too, so an entry that is lost or added makes two results differ, not just a
// changed value.
std::map<std::string, std::string> values_of(const variables_map& values) {
  std::map<std::string, std::string> result;
  for (const auto& [name, entry] : values) result[name] = value_text(entry);
  return result;
}

// The store helpers gather sources in `values`, written() turns that map into configuration text,
// and read_back() parses the text into a new map. A test compares the text itself or the
// values_of() both maps. GoogleTest builds a new fixture for each test, so nothing stored carries
// over.
class config_writer_test : public ::testing::Test {
 protected:
  // The declaration order matters: the expected texts list the options in this order, with the
  // group of defaults last because it is added last.
  config_writer_test() {
    options.add_options()                                                  //
        ("name", value<std::string>(), "")                                 //
        ("count,c", value<int>(), "")                                      //
        ("ratio", value<double>(), "")                                     //
        ("enabled", value<bool>(), "")                                     //
        ("verbose,v", bool_switch(), "")                                   //
        ("tag,t", value<std::vector<std::string>>()->set_composing(), "")  //
        ("number,n", value<std::vector<int>>()->set_composing(), "")       //
        ("origin", value<point>(), "");
    options_description defaults("Defaults");
    defaults.add_options()                                                           //
        ("level", value<int>()->set_default(3), "")                                  //
        ("third", value<double>()->set_default(1.0 / 3), "")                         //
        ("half", value<double>()->set_default(0.5), "")                              //
        ("limits", value<std::vector<int>>()->set_default({-1, 20}), "")             //
        ("words", value<std::vector<std::string>>()->set_default({"a b", "c"}), "")  //
        ("corner", value<point>()->set_default(point{1, 2}), "")                     //
        ("mode", value<std::string>()->set_default("fast"), "");
    options.add(defaults);
  }

  // Adds to what `values` already holds. Storing also fills in the defaults, so a call with no
  // arguments still has an effect.
  void store_command_line(const std::vector<std::string>& arguments) {
    store(command_line_parser(arguments).options(options).run(), values);
  }
  // The name goes to the parser as the name of the source, which is where the origin comments of
  // write_config take it from.
  void store_config(const std::string& text, const std::string& name = "app.ini") {
    std::istringstream stream(text);
    store(parse_config_file(stream, options, name), values);
  }
  std::string written(bool with_origins = true) const {
    std::ostringstream out;
    write_config(out, values, options, with_origins);
    return out.str();
  }
  // The values a fresh map gets from the written text.
  std::map<std::string, std::string> read_back() const {
    // Written with the origin comments on, so the round trip also proves that the parser skips
    // them.
    std::istringstream stream(written());
    variables_map fresh;
    // A default left out of the text would be filled in again by this store and would compare
    // equal. The is_defaulted() check below is what tells such a gap from a value really read.
    store(parse_config_file(stream, options), fresh);
    // Every value was written, so none is the default again.
    for (const auto& [name, entry] : fresh) EXPECT_FALSE(entry.is_defaulted()) << name;
    return values_of(fresh);
  }

  options_description options;
  variables_map values;
};

// Mixes the three sources with defaults and compares the whole text, so order, origins and skipped
// options are checked at once. The options enabled, number and origin have no value and get no
// line.
TEST_F(config_writer_test, writes_every_value_with_its_origin) {
  // Has to stay in scope until parse_environment() below has run. With the prefix "APP_" taken
  // off, the rest of the name stands for the option ratio.
  const argvane_test::scoped_variable variable("APP_RATIO", "2.50");
  // Origins count the arguments from 1, values included: --name is 1, Ada 2, -v 3, -t 4, x 5 and
  // --count=7 is 6. That is why count is reported as argument 6.
  store_command_line({"--name", "Ada", "-v", "-t", "x", "--count=7"});
  // tag is composing, so y is appended to the x from the command line, and the list keeps the
  // origin of its first source, argument 4. The section [number] has no keys in it and so gives
  // the option number no value.
  store_config("tag = y\n[number]\n");
  store(parse_environment(options, "APP_"), values);
  // The lines follow the declarations, not the order of the arguments: count comes before verbose
  // although -v was given first. A list has one origin comment, followed by a line for each
  // element.
  EXPECT_EQ(written(),
            "# command line argument 1\n"
            "name = Ada\n"
            "# command line argument 6\n"
            "count = 7\n"
            "# environment variable APP_RATIO\n"
            "ratio = 2.50\n"  // the token as given
            "# command line argument 3\n"
            "verbose = 1\n"  // a switch given without a token
            "# command line argument 4\n"
            "tag = x\n"
            "tag = y\n"
            "# default value\n"
            "level = 3\n"
            "# default value\n"
            "third = 0.3333333333333333\n"
            "# default value\n"
            "half = 0.5\n"
            "# default value\n"
            "limits = -1\n"
            "limits = 20\n"
            "# default value\n"
            "words = a b\n"
            "words = c\n"
            "# default value\n"
            "corner = 1,2\n"
            "# default value\n"
            "mode = fast\n");
  // Without origins the same value lines remain, in the same order and with nothing between them.
  EXPECT_EQ(written(false),
            "name = Ada\ncount = 7\nratio = 2.50\nverbose = 1\ntag = x\ntag = y\nlevel = 3\n"
            "third = 0.3333333333333333\nhalf = 0.5\nlimits = -1\nlimits = 20\nwords = a b\n"
            "words = c\ncorner = 1,2\nmode = fast\n");
}

TEST_F(config_writer_test, round_trip) {
  struct round_trip_case {
    const char* what;
    std::vector<std::string> arguments;
    std::string config;
  };
  const std::vector<round_trip_case> cases{
      {"defaults only", {}, ""},
      {"string with inner blanks, '=' and non-ASCII text",
       {"--name", "a  b = c \xc3\xbc\xe2\x82\xac"},
       ""},
      {"integer, floating, bool", {"-c", "-12", "--ratio", "1e-3", "--enabled", "off"}, ""},
      {"bool and switch from a file", {}, "enabled = yes\nverbose = true\n"},
      {"switch without a token", {"-v"}, ""},
      {"lists from two sources",
       {"-t", "x y", "-n", "1", "-t", "=", "--number=-2"},
       "tag = \xc3\xa9t\xc3\xa9\nnumber = 3\n"},
      {"program type", {"--origin", "3,-4"}, "corner = 5,6\n"},
      {"defaults overridden", {"--level", "9", "--mode", "slow"}, "limits = 7\nwords = w\n"},
      // The reader takes one enclosing pair of quotes off a string: values
      // that keep such a pair (or are a lone quote) must read back with it.
      {"strings in quotes",
       {"--name", R"(""The Title"")", "-t", "''hi''", "-t", R"(""")", "-t", "'''"},
       "mode = \"\"'a'\"\"\n"},
      {"quotes that do not enclose", {"--name", "\"a\"b", "-t", "'x\"", "-t", "a'"}, ""},
  };
  for (const round_trip_case& row : cases) {
    SCOPED_TRACE(row.what);
    values.clear();
    store_command_line(row.arguments);
    store_config(row.config);
    EXPECT_EQ(read_back(), values_of(values)) << written();
  }
}

// Strings of the other declarations, given through the wide parser. A
// narrow std::string and a std::wstring have enclosing quotes taken off, so
// they get a pair more (a std::wstring given by a source is written from its
// tokens); a wide declaration of a std::string reads it with the general
// validator and an untyped value keeps its token: their quotes stay as they
// are. A default in quotes gets a pair more too.
TEST(config_writer_lines, quoted_strings_of_every_declaration_read_back) {
  options_description options;
  options.add_options()                                                  //
      ("narrow", value<std::string>(), "")                               //
      ("text", wvalue<std::wstring>(), "")                               //
      ("string", wvalue<std::string>(), "")                              //
      ("list", wvalue<std::vector<std::string>>()->set_composing(), "")  //
      ("title", value<std::string>()->set_default("\"Untitled\""), "")   //
      ("raw", new untyped_value(), "");
  const std::vector<std::wstring> arguments{L"--narrow", L"\"\"q\"\"", L"--text", L"''it''",
                                            L"--string", L"\"kept\"",  L"--list", L"'a'",
                                            L"--raw",    L"\"raw\""};
  variables_map given;
  store(wcommand_line_parser(arguments).options(options).run(), given);
  ASSERT_EQ(given["narrow"].as<std::string>(), "\"q\"");
  ASSERT_EQ(given["text"].as<std::wstring>(), L"'it'");
  ASSERT_EQ(given["string"].as<std::string>(), "\"kept\"");
  std::ostringstream written;
  write_config(written, given, options, false);
  EXPECT_EQ(written.str(),
            "narrow = \"\"q\"\"\ntext = ''it''\nstring = \"kept\"\nlist = 'a'\n"
            "title = \"\"Untitled\"\"\nraw = \"raw\"\n");
  std::istringstream text(written.str());
  variables_map read;
  store(parse_config_file(text, options), read);
  EXPECT_EQ(read["text"].as<std::wstring>(), L"'it'");
  read.erase("text");
  given.erase("text");
  EXPECT_EQ(values_of(read), values_of(given));
}

// A line whose name begins with '[' and whose value ends with ']' would read
// back as a section header, and a name that begins with a byte-order mark
// would lose it at the start of a file (such names come through a
// wildcard): each is a comment. Every other name of the wildcard reads back
// as it was.
TEST(config_writer_lines, names_the_reader_would_take_for_something_else) {
  options_description options;
  options.add_options()("*", value<std::string>(), "");
  const std::string byte_order_mark = "\xEF\xBB\xBF";
  const std::vector<std::string> arguments{
      "--[admin=yes]", "--[open=x",           "--[a]=1",
      "--b=]",         R"(--[quoted=""a]"")", "--" + byte_order_mark + "bom=1"};
  variables_map given;
  store(command_line_parser(arguments).options(options).run(), given);
  std::ostringstream written;
  write_config(written, given, options, false);
  EXPECT_EQ(written.str(),
            "[a] = 1\n"
            "# [admin: cannot be written here\n"
            "[open = x\n"
            "[quoted = \"\"a]\"\"\n"
            "b = ]\n"
            "# \xEF\xBB\xBF"
            "bom: cannot be written here\n");
  std::istringstream text(written.str());
  variables_map read;
  store(parse_config_file(text, options), read);
  given.erase("[admin");
  given.erase(
      "\xEF\xBB\xBF"
      "bom");
  EXPECT_EQ(values_of(read), values_of(given));
}

// A counter is written as one boolean word per count, which a configuration
// file reads back to the same count.
TEST(config_writer_lines, a_counter_reads_back_to_its_count) {
  options_description options;
  options.add_options()("verbose,v", count_switch(), "");
  // The first element names its type, which makes the braced ones after it vectors too. The counts
  // are 0, 1 and 3, so both the default and a repeated switch are covered.
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{}, {"-v"}, {"-vvv"}}) {
    SCOPED_TRACE(arguments.empty() ? "none" : arguments[0]);
    variables_map given;
    store(command_line_parser(arguments).options(options).run(), given);
    std::ostringstream written;
    write_config(written, given, options, false);
    std::istringstream text(written.str());
    variables_map read;
    store(parse_config_file(text, options), read);
    // count_switch holds an unsigned, so the value is read as that type. For "-vvv" both sides
    // have to be 3.
    EXPECT_EQ(read["verbose"].as<unsigned>(), given["verbose"].as<unsigned>()) << written.str();
  }
}

// A value that would not read back as it was is replaced by a comment that names the option, and
// the options after it are still written. The rows vary the text option, while a fixed set of
// other options follows in each of them.
TEST(config_writer_lines, what_cannot_be_written) {
  options_description options;
  options.add_options()                                        //
      ("text", value<std::string>(), "")                       //
      ("help", "an option without a value type")               //
      ("hidden", value<opaque>()->set_default(opaque()), "")   //
      ("nan", value<double>()->set_default(std::nan("")), "")  //
      ("some", value<std::vector<std::string>>(), "")          //
      ("plugin.*", value<std::string>(), "");
  struct unwritable_case {
    const char* what;
    std::vector<std::string> arguments;
    // The row decides just the first line, because text is declared first and the other lines are
    // the same for all rows.
    std::string expected_text_line;
  };
  const std::string text_line = "# text: cannot be written here\n";
  // The refused texts hold something the file format uses itself, such as a comment sign or the
  // end of a line, or have a blank or tab at an end, or are empty. A blank inside, as in "a b", is
  // kept and can be written.
  const std::vector<unwritable_case> cases{
      {"a comment sign", {"--text", "a#b"}, text_line},
      {"a line break", {"--text", "a\nb"}, text_line},
      {"a carriage return", {"--text", "a\rb"}, text_line},
      {"a leading blank", {"--text", " a"}, text_line},
      {"a trailing tab", {"--text", "a\t"}, text_line},
      {"an empty text", {"--text", ""}, text_line},
      {"fine", {"--text", "a b"}, "text = a b\n"},
  };
  // One element that cannot be written turns the whole list into a comment, so there is no "some =
  // fine". The wildcard's names come sorted, not in the order given: "plugin.", then a, b# and c.
  // The line break in a name is shown as a backslash and an n, which keeps the comment on one
  // line.
  const std::string other_lines =
      "# help: cannot be written here\n"     // its value "" reads back as no value
      "# hidden: cannot be written here\n"   // no operator<<
      "# nan: cannot be written here\n"      // no text reads back as NaN
      "# some: cannot be written here\n"     // one element of the list
      "# plugin.: cannot be written here\n"  // the bare prefix of the wildcard
      "# plugin.a\\nb: cannot be written here\n"
      "# plugin.b#: cannot be written here\n"
      "plugin.c = 1\n";
  for (const unwritable_case& row : cases) {
    SCOPED_TRACE(row.what);
    std::vector<std::string> arguments = row.arguments;
    // The row's own arguments stay in front, and these are appended to a copy because the table is
    // const.
    arguments.insert(arguments.end(), {"--help", "--some", "fine", "--some", "#", "--plugin.b#=1",
                                       "--plugin.c", "1", "--plugin.a\nb", "1", "--plugin.", "1"});
    variables_map values;
    store(command_line_parser(arguments).options(options).run(), values);
    std::ostringstream out;
    write_config(out, values, options, false);
    EXPECT_EQ(out.str(), row.expected_text_line + other_lines);
  }
}

// Delimited lists one element per line, maps one KEY=VALUE per entry,
// optionals by their value, named choices by their names: each reads back
// into the values written.
TEST(config_writer_lines, gathered_and_named_values_read_back) {
  const options_description options = argvane_test::gathered_declarations();
  struct gathered_case {
    const char* what;
    std::vector<std::string> arguments;
    std::string config;
    std::string lines;
  };
  const std::vector<gathered_case> cases{
      {"defaults only", {}, "", "limits = a=1\ndepth = 4\npace = slow\n"},
      {"every kind given",
       {"--include", "a,b",      "--include", "c",        "--sizes", "1:2",       "--define",
        "x=1",       "--define", "y='a b'=c", "--limits", "b=2",     "--level",   "3",
        "--depth",   "5",        "--pace",    "quick",    "--steps", "slow,quick"},
       "include = d,e\n",
       "include = a\ninclude = b\ninclude = c\ninclude = d\ninclude = e\nsizes = 1\n"
       "sizes = 2\ndefine = x=1\ndefine = y='a b'=c\nlimits = b=2\nlevel = 3\ndepth = 5\n"
       "pace = quick\nsteps = slow\nsteps = quick\n"},
      {"from a file",
       {},
       "define = k=v\nlevel = 0\nsteps = fast\n",
       "define = k=v\nlimits = a=1\nlevel = 0\ndepth = 4\npace = slow\nsteps = fast\n"},
      {"an empty element",
       {"--include", "a,,b"},
       "",
       "# include: cannot be written here\nlimits = a=1\ndepth = 4\npace = slow\n"},
  };
  for (const gathered_case& row : cases) {
    SCOPED_TRACE(row.what);
    variables_map values;
    store(command_line_parser(row.arguments).options(options).run(), values);
    std::istringstream config(row.config);
    store(parse_config_file(config, options), values);
    std::ostringstream out;
    write_config(out, values, options, false);
    EXPECT_EQ(out.str(), row.lines);
    if (out.str().find("cannot be written") != std::string::npos) continue;
    std::istringstream written(out.str());
    variables_map read;
    store(parse_config_file(written, options), read);
    EXPECT_EQ(argvane_test::gathered_text(read), argvane_test::gathered_text(values));
  }

  // Values with no text of their own: a default element that holds the
  // delimiter, a value paired with no name (strings too, which are
  // otherwise written as they are).
  const std::vector<std::pair<std::string, std::string>> named_texts = {{"fast", "f"}};
  options_description odd;
  odd.add_options()  //
      ("words", value<std::vector<std::string>>()->set_delimiter(',')->set_default({"a,b"}),
       "")  //
      ("pace",
       value<argvane_test::pace>()
           ->choices({{"fast", argvane_test::pace::fast}})
           ->set_default(argvane_test::pace::slow),
       "")                                                                         //
      ("mode", value<std::string>()->choices(named_texts)->set_default("zz"), "")  //
      ("modes", value<std::vector<std::string>>()->choices(named_texts)->set_default({"zz"}), "");
  variables_map defaults;
  store(command_line_parser(std::vector<std::string>{}).options(odd).run(), defaults);
  std::ostringstream out;
  write_config(out, defaults, odd, false);
  EXPECT_EQ(out.str(),
            "# words: cannot be written here\n# pace: cannot be written here\n"
            "# mode: cannot be written here\n# modes: cannot be written here\n");
}

// Defaults of the other number and character types: floating values get
// the digits they need, small integer types are written as numbers.
TEST(config_writer_lines, defaults_of_other_types) {
  options_description options;
  options.add_options()                                                 //
      ("float", value<float>()->set_default(0.1F), "")                  //
      ("long-double", value<long double>()->set_default(1.0L / 3), "")  //
      ("byte", value<signed char>()->set_default(-5), "")               //
      ("letter", value<char>()->set_default('x'), "");
  variables_map values;
  // Stores a result without any given option, which leaves the map with the defaults alone.
  store(parsed_options(&options), values);
  std::ostringstream out;
  write_config(out, values, options, false);
  // The digits of a long double depend on the platform, so this comparison stops after "0." and
  // the exact value is checked by reading it back. The float must be written as 0.1, not with the
  // longer digits it has as a double.
  const std::string expected_prefix = "float = 0.1\nlong-double = 0.";
  // An assertion that ends the test, as reading back a text with a wrong start would add nothing
  // but follow-up failures.
  ASSERT_EQ(out.str().substr(0, expected_prefix.size()), expected_prefix);
  std::istringstream stream(out.str());
  variables_map fresh;
  store(parse_config_file(stream, options), fresh);
  // Compared exactly, with no tolerance: the text has to carry enough digits to give the same
  // float again.
  EXPECT_EQ(fresh["float"].as<float>(), 0.1F);
  EXPECT_EQ(fresh["long-double"].as<long double>(), 1.0L / 3);
  // signed char is written and read as the number -5, whereas plain char above keeps its character
  // x.
  EXPECT_EQ(fresh["byte"].as<signed char>(), -5);
  EXPECT_EQ(fresh["letter"].as<char>(), 'x');
  for (const auto& [name, entry] : fresh) EXPECT_FALSE(entry.is_defaulted()) << name;
  // Completes the prefix check: together they cover the text before and after the long double's
  // digits.
  EXPECT_NE(out.str().find("byte = -5\nletter = x\n"), std::string::npos) << out.str();
}

// Line breaks in an origin's name stay inside its comment.
TEST(config_writer_lines, comments_hold_one_line) {
  options_description options;
  options.add_options()("text", value<std::string>(), "");
  std::istringstream stream("text = x\n");
  variables_map values;
  // Written raw, this name would end the comment after "a" and leave "b = c:1" as a line of its
  // own, which would read as an option b. The ":1" is the line of the text that gave the value.
  store(parse_config_file(stream, options, "a\nb = c"), values);
  std::ostringstream out;
  // The last argument is left out, which leaves the origin comments on.
  write_config(out, values, options);
  EXPECT_EQ(out.str(), "# a\\nb = c:1\ntext = x\n");
}

// Options without a long name or without a value write nothing; an option
// declared twice is written once; a wildcard writes what no other option
// declares, in name order, its own name too ("--plugin.*" on the command
// line, or a variable its env() names).
TEST(config_writer_lines, skipped_options_and_wildcards) {
  options_description options;
  options.add_options()                                             //
      (",q", value<int>(), "")                                      //
      ("plugin.*", value<std::string>(), "")                        //
      ("plugin.path", value<std::string>()->set_default("/p"), "")  //
      ("unset", value<int>(), "")                                   //
      ("plugin.path", value<std::string>(), "a second declaration");
  const std::vector<std::string> arguments{"-q",         "1",     "--plugin.z", "last",
                                           "--plugin.a", "first", "--plugin.*", "star"};
  variables_map values;
  store(command_line_parser(arguments).options(options).run(), values);
  std::ostringstream out;
  write_config(out, values, options, false);
  EXPECT_EQ(out.str(), "plugin.* = star\nplugin.a = first\nplugin.z = last\nplugin.path = /p\n");
  // A file can name the wildcard's own name too.
  options_description wildcard_only;
  wildcard_only.add_options()("plugin.*", value<std::string>(), "");
  std::istringstream written("plugin.* = star\n");
  variables_map read_back;
  store(parse_config_file(written, wildcard_only), read_back);
  EXPECT_EQ(read_back["plugin.*"].as<std::string>(), "star");
}

}  // namespace
}  // namespace zorvat::argvane
