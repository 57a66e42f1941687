// The rules of names and occurrences that typed values declare, through
// every source: negatable switches ("--no-NAME"), aliases, deprecated options
// and their warnings, and the last occurrence winning.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "zorvat/argvane.hpp"

#include "support/environment_guard.hpp"
#include "support/expect_error.hpp"

namespace zorvat::argvane {
namespace {

using argvane_test::expect_error;
using argvane_test::scoped_variable;

const std::string test_prefix = "ARGVANE_OPTION_RULES_TEST_";

// The stored values as "key=value" (bools as true/false, ints as numbers,
// strings as they are), in name order, after store() and notify(); or the
// error: its type's name as the test writes it, then its what().
std::string outcome(const options_description& options, const std::vector<std::string>& arguments,
                    int style = command_line_style::common_style) {
  variables_map map;
  try {
    store(command_line_parser(arguments).options(options).style(style).run(), map);
    notify(map);
  } catch (const invalid_command_line_syntax& failure) {
    return std::string("syntax: ") + failure.what();
  } catch (const ambiguous_option& failure) {
    return std::string("ambiguous: ") + failure.what() + " (" + failure.alternative_keys.at(0) +
           " | " + failure.alternative_keys.at(1) + ")";
  } catch (const error& failure) {
    return std::string("error: ") + failure.what();
  }
  std::string text;
  for (const auto& [key, value] : map) {
    if (value.is_defaulted()) continue;
    text += text.empty() ? "" : " ";
    const any& held = value.holder();
    if (const auto* flag = std::any_cast<bool>(&held)) {
      text += key + "=" + (*flag ? "true" : "false");
    } else if (const auto* number = std::any_cast<int>(&held)) {
      text += key + "=" + std::to_string(*number);
    } else if (const auto* word = std::any_cast<std::string>(&held)) {
      text += key + "=" + *word;
    } else {
      text += key + "=?";
    }
  }
  return text;
}

struct parse_case {
  std::vector<std::string> arguments;
  std::string expected;
};

void check_cases(const options_description& options, const std::vector<parse_case>& cases,
                 int style = command_line_style::common_style) {
  for (const parse_case& row : cases) {
    std::string shown;
    for (const std::string& argument : row.arguments) shown += " " + argument;
    SCOPED_TRACE(shown);
    EXPECT_EQ(outcome(options, row.arguments, style), row.expected);
  }
}

// A switch and a value<bool> that negate, one with an alias, and a word
// option whose name begins with "no".
options_description negatable_options() {
  options_description options;
  options.add_options()                                                 //
      ("verbose,v", bool_switch()->negatable(), "talk")                 //
      ("color", value<bool>()->negatable()->alias("colour"), "colour")  //
      ("notes", value<std::string>(), "notes");
  return options;
}

TEST(option_rules_test, no_name_stores_false_exactly_and_by_prefix) {
  const options_description options = negatable_options();
  check_cases(options, {
                           {{"--no-verbose"}, "verbose=false"},
                           {{"--verbose"}, "verbose=true"},
                           {{"-v"}, "verbose=true"},
                           {{"--no-verb"}, "verbose=false"},
                           {{"--no-v"}, "verbose=false"},
                           {{"--verb"}, "verbose=true"},
                           {{"--no-color"}, "color=false"},
                           {{"--no-colour"}, "color=false"},
                           {{"--no-colou"}, "color=false"},
                           {{"--color", "yes"}, "color=true"},
                           {{"--colour=off"}, "color=false"},
                           {{"--not", "x"}, "notes=x"},
                           // The negated name takes no following token...
                           {{"--no-color", "--notes", "x"}, "color=false notes=x"},
                           // ...and no attached value.
                           {{"--no-verbose=1"}, "syntax: extra parameter in 'no-verbose'"},
                           {{"--no-col=yes"}, "syntax: extra parameter in 'no-col'"},
                           // Both forms in one call are two occurrences.
                           {{"--verbose", "--no-verbose"}, "error: multiple_occurrences"},
                           {{"--no-color", "--color=1"}, "error: multiple_occurrences"},
                           // "no" and "no-" begin every negated name; "n" also notes.
                           {{"--no-"}, "ambiguous: ambiguous option no- (no-verbose | no-color)"},
                           {{"--n"}, "ambiguous: ambiguous option n (no-verbose | no-color)"},
                           {{"--no-x"}, "error: unknown option no-x"},
                       });
  // Without prefix matching only whole names count; a single dash also
  // writes long names.
  check_cases(
      options,
      {{{"--no-verbose"}, "verbose=false"}, {{"--no-verb"}, "error: unknown option no-verb"}},
      command_line_style::common_style & ~command_line_style::name_prefix_matching);
  check_cases(options, {{{"-no-verbose"}, "verbose=false"}, {{"-no-colour"}, "color=false"}},
              command_line_style::common_style | command_line_style::long_with_single_dash);
}

// A configuration file and the environment know no negated names: they give
// the name itself a boolean word.
TEST(option_rules_test, files_and_the_environment_give_the_name_a_word) {
  const options_description options = negatable_options();
  variables_map map;
  std::istringstream file("verbose = off\ncolour = no\n");
  store(parse_config_file(file, options), map);
  EXPECT_FALSE(map["verbose"].as<bool>());
  EXPECT_FALSE(map["color"].as<bool>());
  EXPECT_EQ(map.count("colour"), 0U);

  std::istringstream negated("no-verbose = 1\n");
  expect_error<unknown_option>([&] { parse_config_file(negated, options); },
                               "unknown option no-verbose");

  const scoped_variable colour(test_prefix + "COLOUR", "1");
  variables_map from_environment;
  store(parse_environment(options, test_prefix), from_environment);
  EXPECT_TRUE(from_environment["color"].as<bool>());
  const scoped_variable negated_variable(test_prefix + "NO_VERBOSE", "1");
  expect_error<unknown_option>(
      [&] {
        variables_map rejected;
        store(parse_environment(options, test_prefix), rejected);
      },
      "unknown option no_verbose");
}

// A declared option named "no-NAME" keeps its name: the negation of NAME is
// not found by it, exactly or by prefix, and other negated names still are.
TEST(option_rules_test, an_option_named_no_something_wins_over_a_negation) {
  options_description options;
  options.add_options()                                     //
      ("cache", bool_switch()->negatable(), "use a cache")  //
      ("no-cache", value<int>(), "a size")                  //
      ("debug", bool_switch()->negatable(), "debug");
  check_cases(options, {
                           {{"--no-cache", "3"}, "no-cache=3"},
                           {{"--no-ca", "3"}, "no-cache=3"},
                           {{"--cache"}, "cache=true"},
                           {{"--no-debug"}, "debug=false"},
                           {{"--no-"}, "ambiguous: ambiguous option no- (no-cache | no-debug)"},
                       });
}

TEST(option_rules_test, a_negatable_option_needs_a_long_name) {
  options_description options;
  expect_error<error>([&] { options.add_options()(",q", bool_switch()->negatable(), "quiet"); },
                      "option '-q' cannot be negated without a long name");
  EXPECT_TRUE(options.options().empty());
}

// An alias is one more long name: found exactly and by prefix, with the
// ambiguities of any long name, in every source, always under the option's
// key.
TEST(option_rules_test, an_alias_is_found_like_a_long_name) {
  options_description options;
  options.add_options()                                                         //
      ("color", value<std::string>()->alias("colour")->alias("tint"), "color")  //
      ("column", value<int>(), "column");
  check_cases(options, {
                           {{"--colour", "red"}, "color=red"},
                           {{"--colou", "red"}, "color=red"},
                           {{"--ti", "red"}, "color=red"},
                           {{"--colo", "red"}, "color=red"},
                           {{"--col", "red"}, "ambiguous: ambiguous option col (color | column)"},
                           {{"--colour", "red", "--color", "blue"}, "error: multiple_occurrences"},
                       });
  EXPECT_EQ(options.find("tint", false).long_name(), "color");
  EXPECT_TRUE(options.options()[0]->match("colou", true));
  EXPECT_FALSE(options.options()[0]->match("colou", false));

  // The records of every source carry the option's key, as the command
  // line's do.
  std::istringstream aliased("tint = green\ncolour = blue\ncolumn = 3\n");
  const parsed_options from_file = parse_config_file(aliased, options);
  ASSERT_EQ(from_file.records.size(), 3U);
  EXPECT_EQ(from_file.records[0].option_key, "color");
  EXPECT_EQ(from_file.records[1].option_key, "color");
  EXPECT_EQ(from_file.records[2].option_key, "column");
  if (toml_supported()) {
    std::istringstream toml_file("tint = \"green\"\n");
    EXPECT_EQ(parse_toml(toml_file, options, "app.toml").records.at(0).option_key, "color");
  }
  // A wildcard option's records are named as given, an alias's too.
  options_description wildcard;
  wildcard.add_options()("plugin.*", value<std::string>()->alias("extension"), "plugins");
  std::istringstream extension("extension = x\n");
  EXPECT_EQ(parse_config_file(extension, wildcard).records.at(0).option_key, "extension");
  {
    const scoped_variable tint(test_prefix + "TINT", "green");
    const parsed_options from_environment = parse_environment(options, test_prefix);
    ASSERT_EQ(from_environment.records.size(), 1U);
    EXPECT_EQ(from_environment.records[0].option_key, "color");
  }

  variables_map map;
  std::istringstream file("tint = green\n");
  store(parse_config_file(file, options), map);
  EXPECT_EQ(map["color"].as<std::string>(), "green");
  EXPECT_EQ(map.count("tint"), 0U);
  // The command line came first: the file's alias does not win over it.
  variables_map both;
  store(command_line_parser(std::vector<std::string>{"--color", "red"}).options(options).run(),
        both);
  std::istringstream later("colour = green\n");
  store(parse_config_file(later, options), both);
  EXPECT_EQ(both["color"].as<std::string>(), "red");

  const std::unique_ptr<typed_value<int>> semantic(value<int>());
  expect_error<error>([&] { semantic->alias(""); }, "typed_value::alias: '' is not a long name");
  expect_error<error>([&] { semantic->alias("-c"); },
                      "typed_value::alias: '-c' is not a long name");
}

// Each store() call that stores a record of a deprecated option warns once,
// with the origin of its first record; an option not given, or given by an
// earlier source only, gives no warning.
TEST(option_rules_test, a_deprecated_option_warns_once_per_store) {
  options_description options;
  options.add_options()                                                                     //
      ("old-size", value<int>()->deprecated("use --size"), "size")                          //
      ("old-path", value<std::vector<std::string>>()->set_composing()->deprecated(""), "")  //
      ("size", value<int>()->set_default(1), "size")                                        //
      ("k", value<int>()->deprecated("gone soon")->set_default(2), "short only");
  variables_map map;
  store(command_line_parser(std::vector<std::string>{"--size", "1", "--old-path", "a", "--old-path",
                                                     "b", "--old-size", "3"})
            .options(options)
            .run(),
        map);
  EXPECT_EQ(map.warnings(),
            (std::vector<std::string>{"option '--old-path' is deprecated (command line argument 3)",
                                      "option '--old-size' is deprecated: use --size (command line "
                                      "argument 7)"}));
  std::istringstream file("old-size = 4\nold-path = c\n");
  store(parse_config_file(file, options, "app.ini"), map);
  EXPECT_EQ(map.warnings().size(), 3U);
  EXPECT_EQ(map.warnings().back(), "option '--old-path' is deprecated (app.ini:2)");
  EXPECT_EQ(map["old-size"].as<int>(), 3);
  notify(map);

  options_description short_only;
  short_only.add_options()(",k", value<int>()->deprecated("gone soon"), "short only");
  variables_map other;
  store(command_line_parser(std::vector<std::string>{"-k", "1"}).options(short_only).run(), other);
  EXPECT_EQ(
      other.warnings(),
      std::vector<std::string>{"option '-k' is deprecated: gone soon (command line argument 1)"});
  other.clear();
  EXPECT_TRUE(other.warnings().empty());
}

// A last-wins value takes the last occurrence of one store() call, with its
// origin and its tokens; an earlier call still wins over a later one.
TEST(option_rules_test, the_last_occurrence_wins_within_one_store) {
  options_description options;
  options.add_options()                                               //
      ("quality,q", value<int>()->set_last_wins(), "quality")         //
      ("name", value<std::string>()->set_last_wins(), "name")         //
      ("verbose,v", bool_switch()->negatable()->set_last_wins(), "")  //
      ("other", value<int>(), "other");
  check_cases(options, {
                           {{"-q", "1", "-q", "2"}, "quality=2"},
                           {{"-q", "1", "--other", "5", "-q", "3"}, "other=5 quality=3"},
                           {{"--name", "a", "--name", "'b'"}, "name=b"},
                           {{"-v", "--no-verbose"}, "verbose=false"},
                           {{"--no-verbose", "-v"}, "verbose=true"},
                           {{"--other", "1", "--other", "2"}, "error: multiple_occurrences"},
                           {{"-q", "1", "-q", "x"},
                            "error: in option 'quality': invalid option "
                            "value 'x'"},
                       });

  // The map keeps the last value's origin and tokens; a rejected last token
  // leaves the value before it in place.
  variables_map map;
  parsed_options parsed =
      command_line_parser(std::vector<std::string>{"-q", "1", "--name", "a", "-q", "2"})
          .options(options)
          .run();
  const std::vector<option> records = parsed.records;
  store(std::move(parsed), map);
  EXPECT_EQ(map["quality"].as<int>(), 2);
  EXPECT_EQ(to_string(map["quality"].origin()), "command line argument 5");
  std::ostringstream written;
  write_config(written, map, options, false);
  EXPECT_EQ(written.str(), "quality = 2\nname = a\nverbose = 0\n");
  variables_map failed;
  parsed_options bad(&options);
  bad.records = records;
  bad.records[2].value_tokens = {"x"};
  EXPECT_THROW(store(bad, failed), validation_error);
  EXPECT_EQ(failed["quality"].as<int>(), 1);

  // Many records (the key table of long calls) give the same.
  std::vector<std::string> arguments;
  for (int round = 0; round < 40; ++round) {
    arguments.insert(arguments.end(), {"-q", std::to_string(round), "--name", "n"});
  }
  EXPECT_EQ(outcome(options, arguments), "name=n quality=39");

  std::istringstream file("quality = 8\n");
  store(parse_config_file(file, options), map);
  EXPECT_EQ(map["quality"].as<int>(), 2);
}

}  // namespace
}  // namespace zorvat::argvane
