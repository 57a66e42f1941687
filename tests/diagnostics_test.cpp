// Tests of suggest_options (distance limits, case, prefixes, ranking and its
// limit, the names never suggested) and of diagnostic (each kind of error
// with and without origin, option name and description, and the lines for
// errors out of every parser and store()).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <istream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/environment_guard.hpp"
#include "zorvat/argvane.hpp"

namespace zorvat::argvane {
namespace {

using name_list = std::vector<std::string>;

// Builds the description that the two table tests below share. The names are chosen against each
// other: "color" starts "color-scheme", "verbose" and "version" share "ver", and "plugin.*" and
// ",x" are there to be left out of suggestions. A new name can change existing rows: one beginning
// with "col" would join the answer for "col".
options_description declared_options() {
  options_description options;
  options.add_options()                                     //
      ("quality,q", value<int>(), "quality")                //
      ("verbose,v", "more output")                          //
      ("color", value<std::string>(), "color")              //
      ("color-scheme", value<std::string>(), "scheme")      //
      ("version", "print the version")                      //
      ("port", value<int>(), "port")                        //
      ("level", value<int>(), "level")                      //
      ("plugin.*", value<std::string>(), "plugin options")  //
      (",x", "a short-only option");
  return options;
}

TEST(diagnostics_test, suggestions) {
  const options_description options = declared_options();
  struct suggestion_case {
    std::string name;
    // Order counts, because vectors compare element by element. An empty list means that nothing
    // may be suggested.
    name_list expected;
  };
  // The edit limit depends on the length of the name typed. "qalty" has five characters and needs
  // two insertions, "u" and "i", to become "quality", which is allowed. "lvl" has three and needs
  // two to become "level", which is one too many.
  const std::vector<suggestion_case> cases{
      {"qualty", {"quality"}},
      {"verbos", {"verbose"}},
      {"colour", {"color"}},
      {"xyz", {}},
      {"QUALTY", {"quality"}},    // case is ignored
      {"--qualty", {"quality"}},  // and so are leading dashes
      {"prot", {"port"}},         // an adjacent transposition is one edit
      {"qaulity", {"quality"}},
      {"qalty", {"quality"}},  // two edits for a name of five characters
      {"lvl", {}},             // but only one for a name of up to four
      {"levl", {"level"}},
      {"col", {"color", "color-scheme"}},  // long names it starts count as one edit
      {"ver", {"verbose", "version"}},
      {"quality", {}},    // never the name itself
      {"--quality", {}},  // also with dashes
      {"plugin", {}},     // never a wildcard option
      {"-x", {}},         // never an option without a long name
      {"", {}},
      {"--", {}},
  };
  for (const suggestion_case& row : cases) {
    // Puts the typed name into the failure message, since the expectation below is the same line
    // for every row.
    SCOPED_TRACE(row.name);
    EXPECT_EQ(suggest_options(options, row.name), row.expected);
  }
}

// The closest first, then declaration order, at most three, no name twice.
// A transposed pair may be edited again: "ca" becomes "abc" in two edits
// (swap to "ac", insert "b"), which an alignment that edits no substring
// twice counts as three.
TEST(diagnostics_test, suggestions_edit_a_transposed_pair_again) {
  options_description options;
  // The second name is a near miss: "cafile" needs the swap, the "b" and also a "-" to reach
  // "abc-file". That is three edits, so only "abcfile" may come back.
  options.add_options()("abcfile", "")("abc-file", "");
  EXPECT_EQ(suggest_options(options, "cafile"), name_list{"abcfile"});
  EXPECT_EQ(suggest_options(options, "xyfile"), name_list{});  // three edits
}

// Edits at either end and in the middle of a name, where the distance is
// measured near the edge of what it may be.
TEST(diagnostics_test, suggestions_at_the_edges_of_the_distance) {
  options_description options;
  options.add_options()("abcdefgh", "")("output-file", "")("x-ray", "");
  struct suggestion_case {
    std::string name;
    name_list expected;
  };
  const std::vector<suggestion_case> cases{
      {"bacdefgh", {"abcdefgh"}},    // a transposition at the start
      {"abcdefhg", {"abcdefgh"}},    // and at the end
      {"zzabcdefgh", {"abcdefgh"}},  // two insertions at the start
      {"abcdefghzz", {"abcdefgh"}},  // two at the end
      {"zzzabcdefgh", {}},           // three
      {"cdefgh", {"abcdefgh"}},      // two deletions at the start
      {"abcdef", {"abcdefgh"}},      // a start of the name: one edit
      {"bcdefg", {"abcdefgh"}},      // one deletion at each end
      {"bcdef", {}},                 // three deletions
      {"aXcdeYgh", {"abcdefgh"}},    // two substitutions far apart
      {"aXcdeYgZ", {}},              // three
      {"outptu-file", {"output-file"}},
      {"outupt-fiel", {"output-file"}},  // two transpositions
      {"otuput-fiel", {"output-file"}},
      {"otuptu-fiel", {}},  // three transpositions
      {"ray", {}},
      {"x-ary", {"x-ray"}},
  };
  for (const suggestion_case& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(suggest_options(options, row.name), row.expected);
  }
}

// A very long name costs time and memory in proportion to its length: with
// at most two edits, only the entries of the distance table near its
// diagonal are worked out.
TEST(diagnostics_test, suggestions_for_a_very_long_name) {
  std::string name;
  for (std::size_t at = 0; at < 20000; ++at)
    name += static_cast<char>('a' + (at * 7 + at / 26) % 26);
  std::string one_edit = name;
  one_edit[10000] = '-';
  std::string two_edits = name;
  std::swap(two_edits[5], two_edits[6]);
  two_edits.erase(15000, 1);
  std::string three_edits = one_edit;
  three_edits[2] = '-';
  three_edits[19999] = '-';
  options_description options;
  options.add_options()(three_edits.c_str(), "")(two_edits.c_str(), "")(name.c_str(), "")(
      one_edit.c_str(), "")((name + "-more").c_str(), "");
  EXPECT_EQ(suggest_options(options, name), (name_list{one_edit, name + "-more", two_edits}));
}

TEST(diagnostics_test, suggestions_ranked_and_limited) {
  options_description options;
  // Measured against "fast", "Fast" is at distance zero once case is ignored, yet it is not the
  // typed name itself, so it is suggested first. "fest", "fast-mode" (a name it starts) and "last"
  // each count as one edit and so keep declaration order. "last" is fourth and falls to the limit
  // of three. The repeated "fest" must not use up a second place.
  options.add_options()("fest", "")("fest", "a second declaration")("fast-mode", "")("Fast", "")(
      "last", "");
  EXPECT_EQ(suggest_options(options, "fast"), (name_list{"Fast", "fest", "fast-mode"}));
  // Groups take part too.
  options_description group("Group");
  // The outer description declares nothing of its own, so "fist", one substitution away from
  // "fust", can only be found by looking into the added group.
  group.add_options()("fist", "");
  options_description outer;
  outer.add(group);
  EXPECT_EQ(suggest_options(outer, "fust"), name_list{"fist"});
}

// Completes an error by hand with the details a parser or store() would attach, so that a table
// row can hold it. The error is taken by value because it is modified here. Building the shared
// object as Error, not as the base class, keeps its dynamic type when the pointer converts to the
// base; a copy made as plain error would lose what diagnostic needs to tell the kinds apart.
template <class Error>
std::shared_ptr<const error> made(Error failure, const value_origin& origin,
                                  const std::string& key = "") {
  // An empty key leaves the option name unset, which is how the rows for an option that is not
  // known are made.
  if (!key.empty()) failure.set_option_name(key);
  failure.set_origin(origin);
  return std::make_shared<const Error>(std::move(failure));
}

TEST(diagnostics_test, diagnostic_lines) {
  const options_description options = declared_options();
  // A default-constructed origin names no place, so the expected lines that use it have no
  // parenthesised part.
  const value_origin none;
  const value_origin argument_1 = value_origin::command_line(1);
  const value_origin argument_2 = value_origin::command_line(2);
  const value_origin argument_4 = value_origin::command_line(4);
  struct diagnostic_case {
    const char* what;
    // Shared ownership keeps the rows copyable, which filling the vector from a braced list
    // requires; a unique_ptr would not compile here.
    std::shared_ptr<const error> failure;
    bool with_options;
    std::string expected;
  };
  // The rows pin down when dashes appear. Suggestions carry them for the command line, a response
  // file and an unknown origin, but not for the environment or a config file, where options are
  // written bare. "level" becomes '--level' in an occurrence error, while "-x" keeps its single
  // dash. Validation errors name the option without dashes. The last row shows that a plain error
  // ignores its key.
  const std::vector<diagnostic_case> cases{
      {"unknown on the command line", made(unknown_option("qualty"), argument_2), true,
       "unknown option qualty (command line argument 2); did you mean '--quality'?"},
      {"named validation error from the environment",
       made(invalid_option_value(std::string("abc")), value_origin::environment("APP_PORT"),
            "port"),
       false, "in option 'port': invalid option value 'abc' (environment variable APP_PORT)"},
      {"unknown in a config file",
       made(unknown_option("prot"), value_origin::config_file("app.ini", 3)), true,
       "unknown option prot (app.ini:3); did you mean 'port'?"},
      {"second occurrence", made(multiple_occurrences(), argument_4, "level"), false,
       "multiple_occurrences for option '--level' (command line argument 4)"},
      {"ambiguous prefix", made(ambiguous_option("col", {"color", "color-scheme"}), argument_1),
       false,
       "ambiguous option col: could be '--color' or '--color-scheme' (command line argument 1)"},

      {"unknown without a description", made(unknown_option("qualty"), argument_2), false,
       "unknown option qualty (command line argument 2)"},
      {"unknown without an origin", made(unknown_option("qualty"), none), true,
       "unknown option qualty; did you mean '--quality'?"},
      {"unknown in the environment",
       made(unknown_option("qualty"), value_origin::environment("APP_QUALTY")), true,
       "unknown option qualty (environment variable APP_QUALTY); did you mean 'quality'?"},
      {"unknown in a response file",
       made(unknown_option("qualty"), value_origin::command_line("x.rsp", 3)), true,
       "unknown option qualty (x.rsp:3); did you mean '--quality'?"},
      {"unknown, several suggestions", made(unknown_option("ver"), argument_1), true,
       "unknown option ver (command line argument 1); did you mean '--verbose' or '--version'?"},
      {"unknown, no suggestion", made(unknown_option("xyz"), argument_1), true,
       "unknown option xyz (command line argument 1)"},
      {"ambiguous with a short-only option", made(ambiguous_option("x", {"-x", "xray"}), none),
       false, "ambiguous option x: could be '-x' or '--xray'"},
      {"ambiguous without alternatives", made(ambiguous_option("col", {}), argument_1), false,
       "ambiguous option col (command line argument 1)"},
      {"multiple values, no origin", made(multiple_values(), none, "level"), false,
       "multiple_values for option '--level'"},
      {"second occurrence of a short-only option", made(multiple_occurrences(), argument_2, "-x"),
       false, "multiple_occurrences for option '-x' (command line argument 2)"},
      {"second occurrence, option not known", made(multiple_occurrences(), argument_4), false,
       "multiple_occurrences (command line argument 4)"},
      {"named validation error of a default",
       made(validation_error("bad"), value_origin::default_value(), "level"), true,
       "in option 'level': bad (default value)"},
      {"syntax error in a stream without a name",
       made(invalid_syntax("x", "unrecognized line"), value_origin::config_file("", 5)), true,
       "unrecognized line in 'x' (config line 5)"},
      {"plain error, a key but no origin", made(error("plain"), none, "level"), true, "plain"},
  };
  for (const diagnostic_case& row : cases) {
    SCOPED_TRACE(row.what);
    // A null description turns suggestions off: the same "qualty" error ends after its origin
    // without one and goes on with "did you mean" when one is given.
    EXPECT_EQ(diagnostic(*row.failure, row.with_options ? &options : nullptr), row.expected);
  }
}

// A value whose copies fail while `broken` is set, so that store() fails to
// apply its default.
struct fragile {
  // Static, so that a test can switch on the failure for the default object already handed to the
  // option description.
  static bool broken;
  fragile() = default;
  // Declaring this constructor also suppresses the implicit move constructor, so moving a fragile
  // copies it and fails in the same way.
  fragile(const fragile& /*other*/) {
    // A validation_error is thrown because diagnostic puts the option's name in front of that
    // kind, as the "default" row below expects.
    if (broken) throw validation_error("cannot copy the default");
  }
  fragile& operator=(const fragile&) = default;
  ~fragile() = default;
  // Consumes nothing and leaves the stream state alone. No row passes text for this option; only
  // its default matters.
  friend std::istream& operator>>(std::istream& in, fragile& /*value*/) { return in; }
};
bool fragile::broken = false;

// The options the parsers read, and what they were read into.
class diagnostic_sources_test : public ::testing::Test {
 protected:
  // Runs with `broken` still false, so the default can be copied while the options are set up.
  // "number" is composing, which lets one row add values from two sources.
  diagnostic_sources_test() {
    options.add_options()                                                  //
        ("quality,q", value<int>(), "quality")                             //
        ("verbose,v", "more output")                                       //
        ("color", value<std::string>(), "color")                           //
        ("color-scheme", value<std::string>(), "scheme")                   //
        ("port", value<int>(), "port")                                     //
        ("level,l", value<int>(), "level")                                 //
        ("number", value<std::vector<int>>()->set_composing(), "numbers")  //
        ("fragile", value<fragile>()->set_default(fragile()), "a default that fails");
  }

  // Parses and stores in one step, so an error from either stage reaches the caller. The list has
  // no program name: its first element is command line argument 1.
  void store_command_line(const std::vector<std::string>& arguments) {
    store(command_line_parser(arguments).options(options).run(), values);
  }
  // `name` is the text the expected lines show before the line number, as in "app.ini:3". The
  // stream is local, as nothing reads from it after this call.
  void store_config(const std::string& text, const std::string& name) {
    std::istringstream stream(text);
    store(parse_config_file(stream, options, name), values);
  }

  options_description options;
  variables_map values;
};

// The line for the error `action` throws; "" when it throws none.
std::string diagnostic_of(const std::function<void()>& action, const options_description& options) {
  // Catches by reference to keep the derived type for diagnostic. Only the library's own errors
  // are turned into a line; another exception type would escape and fail the whole test. No row
  // expects an empty line, so an action that throws nothing fails its row.
  try {
    action();
  } catch (const error& failure) {
    return diagnostic(failure, &options);
  }
  return "";
}

// Runs real parsers and store() end to end, where diagnostic_lines uses errors made by hand, and
// checks that each source records where the faulty input stood.
TEST_F(diagnostic_sources_test, every_source_names_the_place) {
  const std::string file_name = ::testing::TempDir() + "diagnostic_sources_test.ini";
  {
    std::ofstream file(file_name);
    file << "# settings\nlevel = 2\nqualty = 90\n";
  }
  // With the prefix "APP_" this variable supplies the option "port", and "abc" is no int. It has
  // to stay in scope until the loop is done, because the environment is read when the row's action
  // runs, not when the table is built.
  const argvane_test::scoped_variable port("APP_PORT", "abc");
  struct source_case {
    const char* source;
    std::function<void()> action;
    std::string expected;
  };
  const std::vector<source_case> cases{
      {"command line",
       [&] {
         // "-v" takes no value and is argument 1, so the misspelt option is argument 2.
         store_command_line({"-v", "--qualty", "5"});
       },
       "unknown option qualty (command line argument 2); did you mean '--quality'?"},
      {"command line, second occurrence",
       [&] {
         store_command_line({"-v", "--level", "1", "--level", "2"});
       },
       "multiple_occurrences for option '--level' (command line argument 4)"},
      {"command line, ambiguous prefix",
       [&] {
         store_command_line({"--col", "red"});
       },
       "ambiguous option col: could be '--color' or '--color-scheme' (command line argument 1)"},
      {"a record of several tokens for a value of one",
       [&] {
         // Only a program's own parser can make such a record.
         parsed_options parsed(&options);
         // The record is filled in by hand, origin included, and given straight to store(), which
         // has to notice that two tokens are too many.
         parsed.records.emplace_back();
         parsed.records.back().option_key = "verbose";
         parsed.records.back().value_tokens = {"a", "b"};
         parsed.records.back().origin = value_origin::command_line(3);
         store(parsed, values);
       },
       "multiple_values for option '--verbose' (command line argument 3)"},
      {"command line, a short option's bad value",
       [&] {
         // The place reported is argument 1, where "-q" stands, although the bad text "high" is
         // argument 2.
         store_command_line({"-q", "high"});
       },
       "in option 'quality': invalid option value 'high' (command line argument 1)"},
      {"wide command line",
       [&] {
         // Here the array does include the program name, which is not counted: "--levl=3" at index
         // 2 is argument 2.
         const wchar_t* argv[] = {L"prog", L"-v", L"--levl=3"};
         store(wcommand_line_parser(3, argv).options(options).run(), values);
       },
       "unknown option levl (command line argument 2); did you mean '--level'?"},
      {"config stream", [&] { store_config("[x]\n\nprot = 1\n", "app.ini"); },
       "unknown option x.prot (app.ini:3)"},
      {"config stream, a suggestion", [&] { store_config("# a comment\n\nprot = 1\n", "app.ini"); },
       "unknown option prot (app.ini:3); did you mean 'port'?"},
      {"config stream without a name",
       [&] {
         std::istringstream stream("level = 1\nlevel\n");
         store(parse_config_file(stream, options), values);
       },
       "unrecognized line in 'level' (config line 2)"},
      {"wide config stream",
       [&] {
         std::wistringstream stream(L"level = \u00e9t\u00e9\nprot = 1\n");
         store(parse_config_file(stream, options, "app.ini"), values);
       },
       "unknown option prot (app.ini:2); did you mean 'port'?"},
      {"config file", [&] { store(parse_config_file(file_name.c_str(), options), values); },
       "unknown option qualty (" + file_name + ":3); did you mean 'quality'?"},
      {"environment", [&] { store(parse_environment(options, "APP_"), values); },
       "in option 'port': invalid option value 'abc' (environment variable APP_PORT)"},
      {"default",
       [&] {
         // Set inside the action, so the failure begins only when this row runs. The command line
         // does not mention "fragile", which makes store() apply its default.
         fragile::broken = true;
         store_command_line({"-v"});
       },
       "in option 'fragile': cannot copy the default (default value)"},
      {"composing values from two sources",
       [&] {
         store_command_line({"--number", "1"});
         store_config("number = 2\nnumber = x\n", "app.ini");
       },
       "in option 'number': invalid option value 'x' (app.ini:2)"},
  };
  for (const source_case& row : cases) {
    SCOPED_TRACE(row.source);
    // Each row starts from an empty map, so values stored by an earlier row cannot affect it.
    values.clear();
    // Undoes the "default" row. Without it the composing row, which also leaves "fragile" to its
    // default, would fail with the wrong message.
    fragile::broken = false;
    EXPECT_EQ(diagnostic_of(row.action, options), row.expected);
  }
  // Removed only after the loop, since the "config file" row opens it from there. A failed
  // EXPECT_EQ does not leave the test, so mismatching rows still get here.
  std::remove(file_name.c_str());
}

}  // namespace
}  // namespace zorvat::argvane
