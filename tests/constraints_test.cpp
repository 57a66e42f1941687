// The declarative constraints of typed values: required, needs and excludes
// checked by notify(), and one-of groups of a collection; choices and ranges
// checked while reading, value names and implicit values in help and on the
// command line, and count_switch.
#include <gtest/gtest.h>

#include <istream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "zorvat/argvane/errors.hpp"
#include "zorvat/argvane/options_description.hpp"
#include "zorvat/argvane/parsers.hpp"
#include "zorvat/argvane/positional_options.hpp"
#include "zorvat/argvane/value_semantic.hpp"
#include "zorvat/argvane/variables_map.hpp"

#include "support/expect_error.hpp"

using argvane_test::expect_error;

namespace po = zorvat::argvane;

namespace {

// Parsing and storing stop short of notify(), so a test decides when the constraints are checked.
// Storing into a map that already holds values adds a further source to it, which the tests
// spanning several stores rely on.
void store_command_line(const std::vector<std::string>& arguments,
                        const po::options_description& options, po::variables_map& map) {
  po::store(po::command_line_parser(arguments).options(options).run(), map);
}

// The file counterpart of store_command_line(), with the same rule: nothing is checked by notify()
// here, and the map may already hold values from an earlier store.
void store_config(const std::string& text, const po::options_description& options,
                  po::variables_map& map) {
  std::istringstream stream(text);
  po::store(po::parse_config_file(stream, options), map);
}

// A command line and what notify() makes of the values it gives: nothing
// (type null), or an error of `type` with the text `what`, the keys `names`
// (option_names()) and the origin `origin`.
struct check_case {
  std::vector<std::string> arguments;
  // A typeid object lives until the program ends, so a row can keep its address without owning it.
  const std::type_info* type;
  std::string what;
  std::vector<std::string> names;
  std::string origin;
};

// Works from the base class because the check receives every error as po::error. The dynamic casts
// try the three types whose names the tables list; an error that is none of them yields an empty
// list.
std::vector<std::string> names_of(const po::error& thrown) {
  if (const auto* conflict = dynamic_cast<const po::option_conflict*>(&thrown)) {
    return conflict->option_names();
  }
  if (const auto* missing = dynamic_cast<const po::missing_dependency*>(&thrown)) {
    return missing->option_names();
  }
  if (const auto* none = dynamic_cast<const po::missing_one_of*>(&thrown)) {
    return none->option_names();
  }
  return {};
}

// Stores each row into a fresh map, so values given by one row cannot satisfy or break a
// constraint in the next. The declarations are shared between rows, along with any variables bound
// to them.
void check_notify(const po::options_description& options, const std::vector<check_case>& cases) {
  for (const check_case& check : cases) {
    // A passing row has an empty text and is labelled by its last argument, so it must have at
    // least one: back() on an empty vector is undefined. A row with no arguments works only if it
    // expects an error text.
    SCOPED_TRACE(check.what.empty() ? "passes: " + check.arguments.back() : check.what);
    po::variables_map given;
    store_command_line(check.arguments, options, given);
    // The continue also keeps the null pointer from being dereferenced in the call below.
    if (check.type == nullptr) {
      EXPECT_NO_THROW(po::notify(given));
      continue;
    }
    // The error is caught by its base class and its type compared through type_info, because the
    // expected type is a run-time value of the row and cannot be a template argument.
    expect_error<po::error>([&] { po::notify(given); }, *check.type, check.what,
                            [&](const po::error& thrown) {
                              EXPECT_EQ(names_of(thrown), check.names);
                              // An error that belongs to no single argument, such as a missing
                              // one-of group, is expected to have an origin that prints as an
                              // empty text.
                              EXPECT_EQ(po::to_string(thrown.origin()), check.origin);
                            });
  }
}

// A tool with a required output, a key that needs a certificate, and two
// options that exclude each other (declared quiet first, the exclusion on
// the later verbose); level has a default, which never counts as given.
class notify_checks : public ::testing::Test {
 protected:
  // The switch and the output option are bound to members of the fixture, which notify() writes.
  // Tests can therefore tell from quiet and output whether notify() got as far as writing.
  notify_checks() {
    options.add_options()                                                    //
        ("quiet,q", po::bool_switch(&quiet), "no output")                    //
        ("output,o", po::value(&output)->required(), "output file")          //
        ("key", po::value<std::string>()->needs("cert"), "private key")      //
        ("cert", po::value<std::string>(), "certificate")                    //
        ("verbose,v", po::value<int>()->excludes("quiet"), "chattiness")     //
        ("level", po::value<int>()->set_default(3)->needs("cert"), "level")  //
        ("x", po::value<int>()->excludes("level"), "short only");
  }

  po::options_description options;
  po::variables_map map;
  // Starts as false so that a later true can come only from notify() writing the switch.
  bool quiet = false;
  std::string output;
};

TEST_F(notify_checks, a_required_option_given_by_any_source_passes) {
  store_command_line({"-o", "out.txt"}, options, map);
  po::notify(map);
  EXPECT_EQ(output, "out.txt");

  // A second map is needed so that the required output has to come from the file. Both maps write
  // the same bound variable, which is why output changes from out.txt to conf.txt.
  po::variables_map from_config;
  store_config("output = conf.txt\n", options, from_config);
  po::notify(from_config);
  EXPECT_EQ(output, "conf.txt");
}

TEST_F(notify_checks, a_missing_required_option_is_reported_before_anything_is_written) {
  // The switch is given so that there is something to write: if notify() stored values before
  // checking the required options, quiet would already be true when the error arrives.
  store_command_line({"-q"}, options, map);
  expect_error<po::required_option>([&] { po::notify(map); }, "missing required option '--output'",
                                    [](const po::required_option& thrown) {
                                      EXPECT_EQ(thrown.option_names(),
                                                std::vector<std::string>{"output"});
                                      EXPECT_EQ(thrown.option_name(), "output");
                                    });
  // Still false although -q was stored, which shows that the failed check came before the bound
  // variables were written.
  EXPECT_FALSE(quiet);
}

TEST_F(notify_checks, a_default_does_not_satisfy_required_and_a_short_name_is_shown_dashed) {
  po::options_description short_only;
  // The option holds the value "a" from its default, yet it still counts as missing. Having no
  // long name, it goes by the key "-o", dash included, in both the message and option_names().
  short_only.add_options()(",o", po::value<std::string>()->set_default("a")->required(), "out");
  store_command_line({}, short_only, map);
  expect_error<po::required_option>([&] { po::notify(map); }, "missing required option '-o'",
                                    [](const po::required_option& thrown) {
                                      EXPECT_EQ(thrown.option_names(),
                                                std::vector<std::string>{"-o"});
                                    });
}

// Rows meant to test something else pass -o x, because output is required. Origins count arguments
// from one: in "-o x -q -v 1" the -v is number 4, and verbose is the option that declares the
// exclusion. In the last row --cert is given so that level's own need is met and the exclusion
// declared by x is the one failure left.
TEST_F(notify_checks, needs_and_excludes_count_only_given_options) {
  // The origin is that of the option given (needs) or declaring (excludes).
  const std::vector<check_case> cases = {
      {{"-o", "x", "--key", "k", "--cert", "c"}, nullptr, "", {}, ""},
      {{"-o", "x", "--key", "k"},
       &typeid(po::missing_dependency),
       "option '--key' needs option '--cert'",
       {"key", "cert"},
       "command line argument 3"},
      {{"-o", "x", "-v", "1"}, nullptr, "", {}, ""},
      {{"-o", "x", "-q", "-v", "1"},
       &typeid(po::option_conflict),
       "options '--quiet' and '--verbose' cannot be used together",
       {"quiet", "verbose"},
       "command line argument 4"},
      // level has a default only: neither its needs nor x's excludes fire.
      {{"-o", "x", "--x", "2"}, nullptr, "", {}, ""},
      {{"-o", "x", "--x", "2", "--level", "1", "--cert", "c"},
       &typeid(po::option_conflict),
       "options '--level' and '--x' cannot be used together",
       {"level", "x"},
       "command line argument 3"},
  };
  check_notify(options, cases);
}

// Constraints are judged on the whole map at notify(), not per store: key comes from the command
// line and its cert from the file, and neither source would pass alone.
TEST_F(notify_checks, checks_span_sources_and_stores) {
  store_command_line({"--key", "k"}, options, map);
  store_config("output = o\ncert = c\n", options, map);
  EXPECT_NO_THROW(po::notify(map));

  po::variables_map conflicting;
  // The excluded switch comes from the file and the option declaring the exclusion from a later
  // store, so the conflict exists in neither source by itself.
  store_config("output = o\nquiet = true\n", options, conflicting);
  store_command_line({"-v", "2"}, options, conflicting);
  expect_error<po::option_conflict>([&] { po::notify(conflicting); },
                                    "options '--quiet' and '--verbose' cannot be used together");
}

TEST_F(notify_checks, a_program_without_constraints_sees_no_check) {
  po::options_description plain;
  plain.add_options()("a", po::value<int>(), "a");
  store_command_line({}, plain, map);
  EXPECT_NO_THROW(po::notify(map));
  map.clear();
  // Storing with the constrained declarations does not throw, though the required output is
  // absent, because that check waits for notify().
  store_command_line({}, options, map);
  // Clearing has to drop the remembered constraints as well as the values. If they stayed, the
  // notify() below would report the missing output, which the plain declarations do not even
  // contain.
  map.clear();
  store_command_line({}, plain, map);
  EXPECT_NO_THROW(po::notify(map));
}

}  // namespace

namespace {

// An output format chosen by exactly one of three switches; "text" and a
// short-only "-x" come in a group, with a second one-of check of their own.
TEST(one_of_groups, exactly_one_must_be_given_in_declaration_order) {
  po::options_description formats;
  po::options_description more("More");
  more.add_options()          //
      ("text", "plain text")  //
      (",x", po::value<int>()->set_default(1), "hex width");
  // A short-only option is named in a group by its dashed key, "-x", the same form the errors use.
  more.require_one_of({"-x", "text"});
  formats.add_options()("yaml", "YAML")("json", po::bool_switch(), "JSON");
  // The outer group names "text", which is declared in the added collection, and the inner group
  // of that collection stays in force beside it. A command line must satisfy both groups.
  formats.add(more).require_one_of({"json", "yaml", "text"});

  // "--yaml -x 2" passes because yaml answers the outer group and -x the inner one, while "--text"
  // alone answers both. With nothing given, the outer group is the one reported. A missing group
  // lists its names as passed to require_one_of (json, yaml, text), but a conflict follows
  // declaration order, so yaml comes before json. In the last row both groups are violated and the
  // outer one is reported.
  const std::vector<check_case> cases = {
      {{"--yaml", "-x", "2"}, nullptr, "", {}, ""},
      {{"--text"}, nullptr, "", {}, ""},
      // Defaults do not count: the switch json and -x are not given.
      {{},
       &typeid(po::missing_one_of),
       "one of '--json', '--yaml', '--text' is required",
       {"json", "yaml", "text"},
       ""},
      {{"--yaml"},
       &typeid(po::missing_one_of),
       "one of '-x', '--text' is required",
       {"-x", "text"},
       ""},
      // The first two given in declaration order; the error carries the
      // second one's origin.
      {{"--text", "--json"},
       &typeid(po::option_conflict),
       "options '--json' and '--text' cannot be used together",
       {"json", "text"},
       "command line argument 1"},
      {{"--text", "--json", "--yaml"},
       &typeid(po::option_conflict),
       "options '--yaml' and '--json' cannot be used together",
       {"yaml", "json"},
       "command line argument 2"},
      {{"--yaml", "--text", "-x", "3"},
       &typeid(po::option_conflict),
       "options '--yaml' and '--text' cannot be used together",
       {"yaml", "text"},
       "command line argument 2"},
  };
  check_notify(formats, cases);

  // Copies keep the groups; an empty group asks for nothing.
  po::options_description copy(formats);
  po::variables_map from_copy;
  store_command_line({"--json", "--yaml"}, copy, from_copy);
  EXPECT_THROW(po::notify(from_copy), po::option_conflict);
  po::options_description none;
  none.add_options()("a", "a");
  // With no names there is nothing that could be given, so treating the empty group as unsatisfied
  // would make every command line fail.
  none.require_one_of({});
  po::variables_map empty;
  store_command_line({}, none, empty);
  EXPECT_NO_THROW(po::notify(empty));
}

}  // namespace

namespace {

enum class when { never, always, automatic };

// The enumerator automatic has the word "auto", which operator>> also expects; the two operators
// must agree on the words for a value to read back.
std::ostream& operator<<(std::ostream& out, when value) {
  switch (value) {
    case when::never:
      return out << "never";
    case when::always:
      return out << "always";
    case when::automatic:
      return out << "auto";
  }
  // Reached for a value that matches no enumerator, such as the 7 set by operator>>; nothing is
  // written and the stream stays good.
  return out;
}

std::istream& operator>>(std::istream& in, when& value) {
  std::string word;
  in >> word;
  if (word == "never") {
    value = when::never;
  } else if (word == "always") {
    value = when::always;
  } else if (word == "auto") {
    value = when::automatic;
  } else {
    // A scoped enum has int as its underlying type, so 7 is a valid value although no enumerator
    // has it. The stream is not set to fail, which leaves the rejection to the choices instead of
    // the reading.
    value = static_cast<when>(7);  // read, but not one of the choices
  }
  return in;
}

// Parses `arguments` against one option "opt,o" and stores them.
po::variables_map stored(const std::vector<std::string>& arguments,
                         const po::options_description& options) {
  // There is no notify() here, so an error that reaches the caller arose while parsing or storing.
  po::variables_map map;
  store_command_line(arguments, options, map);
  return map;
}

// Lists are checked element by element, so "--tag a --tag c" is refused for c alone. The port
// option carries both checks: 12 is outside [1, 9] and also not a choice, and the range is what
// gets reported, while 3 lies within the range and fails on the choices {2, 9}. Both ends of a
// range are accepted, as 1 and 100 show for max.
TEST(choices_and_range, accept_listed_values_and_reject_others_with_the_option_name) {
  po::options_description options;
  options.add_options()                                                                    //
      ("color", po::value<std::string>()->choices({"never", "always", "auto"}), "colour")  //
      ("when", po::value<when>()->choices({when::never, when::always}), "when")            //
      ("max", po::value<int>()->range(1, 100), "max")                                      //
      ("ratio", po::value<double>()->range(0.5, 2.0), "ratio")                             //
      ("tag", po::value<std::vector<std::string>>()->choices({"a", "b"}), "tags")          //
      ("port", po::value<std::vector<unsigned>>()->range(1U, 9U)->choices({2U, 9U}), "ports");
  struct value_case {
    std::vector<std::string> arguments;
    std::string what;  // empty: accepted
  };
  const std::vector<value_case> cases = {
      {{"--color", "auto"}, ""},
      {{"--color", "sometimes"},
       "in option 'color': invalid option value 'sometimes' (expected one of: never, always, "
       "auto)"},
      {{"--when", "always"}, ""},
      {{"--when", "auto"},
       "in option 'when': invalid option value 'auto' (expected one of: never, "
       "always)"},
      {{"--max", "1"}, ""},
      {{"--max", "100"}, ""},
      {{"--max", "120"}, "in option 'max': value 120 out of range [1, 100]"},
      {{"--max", "0"}, "in option 'max': value 0 out of range [1, 100]"},
      {{"--ratio", "2.5"}, "in option 'ratio': value 2.5 out of range [0.5, 2]"},
      {{"--tag", "a", "--tag", "b"}, ""},
      {{"--tag", "a", "--tag", "c"},
       "in option 'tag': invalid option value 'c' (expected one of: a, b)"},
      {{"--port", "2", "--port", "9"}, ""},
      {{"--port", "12"}, "in option 'port': value 12 out of range [1, 9]"},
      {{"--port", "3"}, "in option 'port': invalid option value '3' (expected one of: 2, 9)"},
  };
  for (const value_case& check : cases) {
    // The last argument is the value under test in each row, which makes it a usable label; no row
    // here has an empty argument list.
    SCOPED_TRACE(check.arguments.back());
    if (check.what.empty()) {
      EXPECT_NO_THROW(stored(check.arguments, options));
    } else {
      expect_error<po::validation_error>([&] { stored(check.arguments, options); }, check.what);
    }
  }
}

// A composing option appends across stores, so the second store has a held list to work on. The
// rejected "c" must neither join that list nor cause "a" to be lost.
TEST(choices_and_range, a_rejected_list_element_leaves_the_elements_held) {
  po::options_description options;
  options.add_options()(
      "tag", po::value<std::vector<std::string>>()->set_composing()->choices({"a", "b"}), "t");
  po::variables_map map;
  store_command_line({"--tag", "a"}, options, map);
  EXPECT_THROW(store_command_line({"--tag", "c"}, options, map), po::validation_error);
  EXPECT_EQ(map["tag"].as<std::vector<std::string>>(), std::vector<std::string>{"a"});
}

TEST(choices_and_range, wide_values_are_checked_and_shown_by_their_token) {
  po::options_description options;
  options.add_options()("level", po::wvalue<int>()->range(1, 5), "level")  //
      ("names", po::wvalue<std::vector<int>>()->choices({1, 2}), "names");
  // Wide counterpart of stored(): it returns the filled map by value, so a result can be read
  // directly, and errors from the store pass through to expect_error.
  const auto stored_wide = [&](const std::vector<std::wstring>& arguments) {
    po::variables_map map;
    po::store(po::wcommand_line_parser(arguments).options(options).run(), map);
    return map;
  };
  EXPECT_EQ(stored_wide({L"--level", L"5"})["level"].as<int>(), 5);
  expect_error<po::validation_error>(
      [&] {
        // The leading zero tells the token from the number: 06 reads as 6, which is above 5, and
        // the message must show 06 as it was typed.
        stored_wide({L"--level", L"06"});
      },
      "in option 'level': value 06 out of range [1, 5]");
  expect_error<po::validation_error>(
      [&] {
        stored_wide({L"--names", L"1", L"--names", L"3"});
      },
      "in option 'names': invalid option value '3' (expected one of: 1, 2)");
}

TEST(choices_and_range, a_range_with_its_bounds_reversed_is_refused) {
  // This semantic is not handed to any options_description, so the unique_ptr is what frees it,
  // also when range() throws.
  const std::unique_ptr<po::typed_value<int>> semantic(po::value<int>());
  expect_error<po::error>([&] { semantic->range(5, 1); }, "typed_value::range: low above high");
}

TEST(parameter_texts, help_shows_value_names_choices_and_implicit_values) {
  struct text_case {
    // A raw pointer made together with the table and passed to add_options() in the loop. Each row
    // is declared exactly once, so no semantic is shared between two collections.
    po::value_semantic* semantic;
    std::string parameter;
  };
  // The parts combine in a fixed order: the name, then the default, then the implicit value. An
  // explicit value name replaces the list of choices, as WHEN does for {a|b}. An implicit value
  // puts the name in "[=...]" because the token can be left out, and its second argument, "three",
  // is shown in place of the value 3.
  const std::vector<text_case> cases = {
      {po::value<int>()->value_name("NUM"), "NUM"},
      {po::value<int>()->value_name("NUM")->set_default(5), "NUM (=5)"},
      {po::value<std::string>()->choices({"never", "always", "auto"})->set_default("never"),
       "{never|always|auto} (=never)"},
      {po::value<std::string>()->choices({"a", "b"})->value_name("WHEN"), "WHEN"},
      {po::value<std::string>()->value_name("WHEN")->set_default("never")->implicit_value("always"),
       "[=WHEN] (=never) (alone: always)"},
      {po::value<int>()->implicit_value(3), "[=arg] (alone: 3)"},
      {po::value<int>()->implicit_value(3, "three"), "[=arg] (alone: three)"},
      {po::value<int>()->set_default(2), "arg (=2)"},
  };
  for (const text_case& check : cases) {
    SCOPED_TRACE(check.parameter);
    po::options_description options;
    options.add_options()("opt,o", check.semantic, "text");
    // This is the exact comparison. The search in the help below would also accept more text after
    // the parameter, since "NUM " is found in "NUM (=5)" too.
    EXPECT_EQ(options.options().front()->format_parameter(), check.parameter);
    std::ostringstream help;
    help << options;
    EXPECT_NE(help.str().find("  -o [ --opt ] " + check.parameter + " "), std::string::npos)
        << help.str();
  }
}

// An option with an implicit value takes a token only when it is attached, as in --color=auto or
// -cauto. In "--color file.txt" the next argument is left alone and becomes a positional file. The
// same holds at the end of a group of short options (-vc) and for the abbreviated name --col.
TEST(implicit_values, every_command_line_form) {
  po::options_description options;
  options.add_options()  //
      ("color,c", po::value<std::string>()->set_default("never")->implicit_value("always"),
       "colour")                                   //
      ("verbose,v", po::bool_switch(), "verbose")  //
      ("file", po::value<std::vector<std::string>>(), "files");
  po::positional_options_description positional;
  // Gives the arguments that color does not take a place to go, so a row can tell a token left
  // alone from one that was consumed.
  positional.add("file", -1);
  struct form_case {
    std::vector<std::string> arguments;
    std::string color;
    std::vector<std::string> files;
  };
  const std::vector<form_case> cases = {
      {{}, "never", {}},
      {{"--color"}, "always", {}},
      {{"--color", "file.txt"}, "always", {"file.txt"}},
      {{"--color=auto", "file.txt"}, "auto", {"file.txt"}},
      {{"-c"}, "always", {}},
      {{"-c", "file.txt"}, "always", {"file.txt"}},
      {{"-cauto"}, "auto", {}},
      {{"-vc", "file.txt"}, "always", {"file.txt"}},
      {{"--col", "x"}, "always", {"x"}},
  };
  for (const form_case& check : cases) {
    SCOPED_TRACE(check.arguments.empty() ? std::string("none") : check.arguments.front());
    po::variables_map map;
    po::store(
        po::command_line_parser(check.arguments).options(options).positional(positional).run(),
        map);
    EXPECT_EQ(map["color"].as<std::string>(), check.color);
    if (check.files.empty()) {
      // file has no default, so when no positional argument is given the map has no entry to read.
      EXPECT_EQ(map.count("file"), 0U);
    } else {
      EXPECT_EQ(map["file"].as<std::vector<std::string>>(), check.files);
    }
  }
  // The long and short forms name one option, and each counts as an occurrence even though neither
  // carries a token. The option does not compose, so the second one is an error.
  po::variables_map twice;
  expect_error<po::multiple_occurrences>(
      [&] {
        store_command_line({"--color", "-c"}, options, twice);
      },
      "multiple_occurrences");
}

TEST(count_switch, counts_within_and_across_stores_and_sources) {
  // Starts at a value the counter does not reach here, so the final 7 must have been written by
  // notify().
  unsigned verbosity = 99;
  po::options_description options;
  options.add_options()("verbose,v", po::count_switch(&verbosity), "more output")  //
      ("name", po::value<std::string>(), "name");
  po::variables_map map;
  store_command_line({}, options, map);
  // Before any occurrence the counter already has an entry, a default of zero, which the later
  // stores count up from.
  EXPECT_EQ(map["verbose"].as<unsigned>(), 0U);
  EXPECT_TRUE(map["verbose"].is_defaulted());
  // This adds 3 for -vvv and 1 each for -v and --verbose, making 5. The file then adds 1 each for
  // true and yes and nothing for off, which gives the 7 expected below.
  store_command_line({"-vvv", "--name", "n", "-v", "--verbose"}, options, map);
  store_config("verbose = true\nverbose = yes\nverbose = off\n", options, map);
  po::notify(map);
  EXPECT_EQ(verbosity, 7U);
  std::ostringstream help;
  help << options;
  // The description follows the name with only padding between them: a counter takes no token, so
  // the help shows no parameter.
  EXPECT_NE(help.str().find("  -v [ --verbose ]      more output"), std::string::npos)
      << help.str();
  expect_error<po::validation_error>([&] { store_config("verbose = loud\n", options, map); },
                                     "in option 'verbose': 'loud' doesn't look like a bool value.");
  // A file line has to carry a boolean word for the counter, but on the command line the option
  // takes no value, so even a number is refused as a syntax error.
  expect_error<po::invalid_command_line_syntax>(
      [&] { store_command_line({"--verbose=2"}, options, map); }, "extra parameter in 'verbose'");
}

}  // namespace
