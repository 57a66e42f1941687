// Tests of parse_environment: the prefix mapping, the order of the records,
// custom and empty mappers, entries without "=", a null prefix, and the road
// of one program that stores its command line, a configuration file and the
// environment.
// Only variables with this file's own prefix are set and checked, so the
// rest of the process environment does not matter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "zorvat/argvane.hpp"

#include "support/environment_guard.hpp"
#include "support/expect_error.hpp"
#include "support/records.hpp"

namespace zorvat::argvane {
namespace {

using argvane_test::expect_error;
using argvane_test::record_list;
using argvane_test::records_of;
using argvane_test::scoped_environ;
using argvane_test::scoped_variable;
using name_mapper = function1<std::string, std::string>;

// Most tests here set variables under this prefix through guards, walk the real environment to
// work out the expected records in the same order, and compare them with what parse_environment
// returns. Some go on to store() the records and check the values or the error. The tests share
// the process environment, and one passes this bare prefix and expects exactly one record, so no
// variable may stay set after its test ends.
const std::string test_prefix = "ARGVANE_ENVIRONMENT_TEST_";

// The variable names of the environment, in the order of `environ`.
std::vector<std::string> environment_names() {
  std::vector<std::string> names;
  // The array is read at once, so this helper must not run while environ is null. The null pointer
  // that ends the array stops the loop.
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string variable(*entry);
    // The name ends at the first '=', so "X=a=b" gives "X". Without a '=', find returns npos and
    // substr keeps the whole entry.
    names.push_back(variable.substr(0, variable.find('=')));
  }
  return names;
}

// One row of the prefix test: a variable to set and the key its record must carry. The value is
// expected back unchanged, even when it is empty or holds a '='.
struct variable_case {
  std::string name;
  std::string value;
  std::string expected_key;  // empty: the variable is skipped
};

TEST(environment_test, prefix_selects_and_lowers_names_in_environment_order) {
  const std::string prefix = test_prefix + "MYAPP_";
  const std::vector<variable_case> cases = {
      {test_prefix + "PATH", "/bin", ""},
      {prefix + "VERBOSE", "1", "verbose"},
      {prefix + "LOG_LEVEL", "debug", "log_level"},
      {prefix, "x", ""},                                  // nothing after the prefix
      {test_prefix + "MYAPPX", "2", ""},                  // the prefix includes the underscore
      {"argvane_environment_test_myapp_quiet", "1", ""},  // case-sensitive prefix
      {prefix + "EXPR", "a=b", "expr"},
      {prefix + "EMPTY", "", "empty"},
      {prefix + "Mixed_Case.9", "v", "mixed_case.9"},
  };
  // The guards have to stay alive through both parses below. Holding them by pointer lets the
  // vector grow without moving a guard.
  std::vector<std::unique_ptr<scoped_variable>> guards;
  // The pointers refer to elements of cases, which is const and never resized, so they stay valid
  // for the whole test.
  std::map<std::string, const variable_case*> case_of_name;
  for (const variable_case& current : cases) {
    guards.push_back(std::make_unique<scoped_variable>(current.name, current.value));
    case_of_name[current.name] = &current;
  }
  // setenv decides where a variable lands in environ; expect that order.
  record_list expected;
  for (const std::string& name : environment_names()) {
    const auto found = case_of_name.find(name);
    // Skips variables that belong to the surrounding process as well as rows that must give no
    // record.
    if (found == case_of_name.end() || found->second->expected_key.empty()) continue;
    expected.emplace_back(found->second->expected_key,
                          std::vector<std::string>{found->second->value});
  }
  // Four of the nine rows have an empty key, which leaves five. Without this check, a mistake in
  // building the list could leave it empty and let the comparisons below pass for the wrong
  // reason.
  ASSERT_EQ(expected.size(), 5u);

  const options_description declared;
  const parsed_options from_string = parse_environment(declared, prefix);
  // Compares addresses: the result refers to the caller's description and not to a copy, so
  // declared must outlive the result wherever this pointer is used.
  EXPECT_EQ(from_string.source_description, &declared);
  EXPECT_EQ(records_of(from_string), expected);
  // The overload that takes a C string must give the same records as the one that takes
  // std::string.
  EXPECT_EQ(records_of(parse_environment(declared, prefix.c_str())), expected);
}

TEST(environment_test, empty_prefix_takes_every_variable_lowered) {
  const scoped_variable home(test_prefix + "HOME", "/h");
  const parsed_options parsed = parse_environment(options_description(), "");
  const record_list records = records_of(parsed);
  const std::pair<std::string, std::vector<std::string>> own_record = {
      "argvane_environment_test_home", {"/h"}};
  // With an empty prefix the variables of the surrounding process give records too, so the test
  // looks for its own record instead of comparing the whole list.
  EXPECT_NE(std::find(records.begin(), records.end(), own_record), records.end());
}

TEST(environment_test, custom_mapper_sees_every_name_and_decides) {
  const scoped_variable first(test_prefix + "FIRST", "1");
  const scoped_variable second(test_prefix + "SECOND", "2");
  const options_description declared;
  const std::string own_first = test_prefix + "FIRST";
  const std::string own_second = test_prefix + "SECOND";
  // An empty result tells the parser to skip the variable. Here two different variables share the
  // key "seen", and the lambda captures the names by reference, so it must not outlive them.
  const name_mapper own_only = [&](const std::string& name) {
    return name == own_first || name == own_second ? "seen" : "";
  };
  std::vector<std::string> expected_tokens;
  for (const std::string& name : environment_names()) {
    if (name == own_first) expected_tokens.emplace_back("1");
    if (name == own_second) expected_tokens.emplace_back("2");
  }
  // Two variables with the same key stay two records with one value each; the parser does not
  // merge them.
  record_list expected;
  for (const std::string& token : expected_tokens) {
    expected.emplace_back("seen", std::vector<std::string>{token});
  }
  EXPECT_EQ(records_of(parse_environment(declared, own_only)), expected);
  EXPECT_TRUE(
      parse_environment(declared, name_mapper([](const std::string&) { return std::string(); }))
          .records.empty());
}

TEST(environment_test, entries_split_at_the_first_equals_and_without_one_are_skipped) {
  std::string entries[] = {"A=1", "B=2=3", "NO_EQUALS", "C=", "=nameless"};
  std::vector<char*> replacement;
  // The pointers lead into the strings of entries, so that array must stay alive and unmodified
  // while it serves as the environment.
  for (std::string& entry : entries) replacement.push_back(entry.data());
  // Readers of environ find its end by this null pointer; without it they would run past the
  // array.
  replacement.push_back(nullptr);
  std::vector<std::string> mapped_names;
  const name_mapper every = [&](const std::string& name) {
    mapped_names.push_back(name);
    return std::string("every");
  };
  // Declared after the strings and the pointer array, so it is destroyed before the storage it was
  // given.
  const scoped_environ environment(replacement.data());
  const record_list records = records_of(parse_environment(options_description(), every));
  // "NO_EQUALS" never reaches the mapper, whereas "=nameless" reaches it with an empty name. An
  // empty name is therefore not a reason to skip an entry; only an empty mapped key is.
  EXPECT_EQ(mapped_names, (std::vector<std::string>{"A", "B", "C", ""}));
  EXPECT_EQ(records,
            (record_list{
                {"every", {"1"}}, {"every", {"2=3"}}, {"every", {""}}, {"every", {"nameless"}}}));
}

TEST(environment_test, empty_mapper_fails_only_when_a_variable_exists) {
  const name_mapper empty_mapper;
  const options_description declared;
  {
    SCOPED_TRACE("empty environment");
    // A valid array with no entries: its first element is already the end marker, so the mapper is
    // never called.
    char* no_entries[] = {nullptr};
    const scoped_environ environment(no_entries);
    EXPECT_TRUE(parse_environment(declared, empty_mapper).records.empty());
  }
  {
    SCOPED_TRACE("no environment array at all, as clearenv() leaves it");
    // Unlike the empty array above, there is no first element to read here, so the parser has to
    // test environ itself before it looks at an entry.
    const scoped_environ environment(nullptr);
    EXPECT_TRUE(parse_environment(declared, empty_mapper).records.empty());
    EXPECT_TRUE(parse_environment(declared, "").records.empty());
  }
  {
    SCOPED_TRACE("one variable");
    // Makes sure at least one entry exists, so that the empty mapper really is called and throws.
    const scoped_variable own(test_prefix + "ANY", "1");
    // The text of this exception is left to the standard library, so the expected message comes
    // from a fresh object and not from a literal.
    expect_error<std::bad_function_call>([&] { parse_environment(declared, empty_mapper); },
                                         std::bad_function_call().what());
  }
}

TEST(environment_test, null_prefix_is_refused) {
  expect_error<error>(
      [] { parse_environment(options_description(), static_cast<const char*>(nullptr)); },
      "parse_environment: null prefix");
}

TEST(environment_test, undeclared_names_become_records_that_store_rejects) {
  const scoped_variable own(test_prefix + "UNDECLARED", "1");
  options_description declared;
  declared.add_options()("declared", value<int>());
  // Parsing does not check names against the description in this form, so "undeclared" comes
  // through as a record and the error appears only in store().
  const parsed_options parsed = parse_environment(declared, test_prefix);
  ASSERT_EQ(records_of(parsed), (record_list{{"undeclared", {"1"}}}));
  variables_map values;
  expect_error<unknown_option>([&] { store(parsed, values); }, "unknown option undeclared");
}

// Under ignore_undeclared a variable whose mapped name no option declares
// gives no record; keep_undeclared and the two-argument forms keep it.
TEST(environment_test, policy_for_undeclared_names) {
  const std::string prefix = test_prefix + "FETCH_";
  options_description declared;
  declared.add_options()("level", value<int>(), "")("verbose", "")(",q", "")(
      "plugin.*", value<std::string>(), "");
  // The declared field says whether the record must survive ignore_undeclared; under
  // keep_undeclared all rows are expected.
  struct policy_case {
    std::string variable;
    std::string value;
    std::string key;
    bool declared;
  };
  const std::vector<policy_case> cases = {
      {prefix + "HOME", "/home/x", "home", false},
      {prefix + "LEVEL", "3", "level", true},
      {prefix + "VERBOSE", "", "verbose", true},
      {prefix + "PLUGIN.PATH", "/p", "plugin.path", true},  // beyond a wildcard
      {prefix + "LEVELS", "4", "levels", false},            // no prefixes
      {prefix + "Q", "1", "q", false},                      // short names have a dash
  };
  std::vector<std::unique_ptr<scoped_variable>> guards;
  std::map<std::string, const policy_case*> case_of_name;
  for (const policy_case& current : cases) {
    guards.push_back(std::make_unique<scoped_variable>(current.variable, current.value));
    case_of_name[current.variable] = &current;
  }
  record_list every;
  record_list declared_only;
  for (const std::string& name : environment_names()) {
    const auto found = case_of_name.find(name);
    if (found == case_of_name.end()) continue;
    const policy_case& current = *found->second;
    // Both lists are filled in one pass, so declared_only keeps the environment order of the full
    // list. Of the six rows, "home", "levels" and "q" drop out and three remain.
    every.emplace_back(current.key, std::vector<std::string>{current.value});
    if (current.declared) declared_only.push_back(every.back());
  }
  ASSERT_EQ(every.size(), cases.size());

  const auto keep = environment_policy::keep_undeclared;
  const auto ignore = environment_policy::ignore_undeclared;
  EXPECT_EQ(records_of(parse_environment(declared, prefix)), every);
  EXPECT_EQ(records_of(parse_environment(declared, prefix, keep)), every);
  EXPECT_EQ(records_of(parse_environment(declared, prefix.c_str(), keep)), every);
  const parsed_options ignored = parse_environment(declared, prefix, ignore);
  EXPECT_EQ(ignored.source_description, &declared);
  EXPECT_EQ(records_of(ignored), declared_only);
  EXPECT_EQ(records_of(parse_environment(declared, prefix.c_str(), ignore)), declared_only);

  variables_map values;
  // The filtered records can be stored without an unknown_option error, which a record such as
  // "home" would raise.
  store(ignored, values);
  EXPECT_EQ(values["level"].as<int>(), 3);
  EXPECT_EQ(values["plugin.path"].as<std::string>(), "/p");
  // The null check applies to the form with a policy as well.
  expect_error<error>(
      [&] { parse_environment(declared, static_cast<const char*>(nullptr), ignore); },
      "parse_environment: null prefix");
}

// A name that two options declare is kept, so that store() reports it.
TEST(environment_test, ignore_policy_keeps_an_ambiguous_name_for_store) {
  const scoped_variable own(test_prefix + "TWICE_PLUGIN.PATH", "1");
  options_description declared;
  // Both patterns match "plugin.path", the lowered rest of the variable name after the prefix.
  declared.add_options()("plugin.*", value<std::string>(), "")("plugin.p*", value<std::string>(),
                                                               "");
  const parsed_options parsed =
      parse_environment(declared, test_prefix + "TWICE_", environment_policy::ignore_undeclared);
  // Two matching options still give one record, because a record comes from a variable and not
  // from an option.
  ASSERT_EQ(records_of(parsed), (record_list{{"plugin.path", {"1"}}}));
  variables_map values;
  expect_error<ambiguous_option>([&] { store(parsed, values); }, "ambiguous option plugin.path");
}

// The one-argument form reads exactly the variables that options name with
// env(), whatever their names, in the order of the environment.
TEST(environment_test, variables_named_by_the_options) {
  const std::string level_variable = test_prefix + "LEVEL_VARIABLE";
  const std::string shared_variable = test_prefix + "SHARED";
  const scoped_variable level(level_variable, "7");
  const scoped_variable shared(shared_variable, "x");
  // An option called "name" exists but has no env(), so a matching variable name alone must not be
  // enough for this form.
  const scoped_variable unnamed(test_prefix + "NAME", "not read");
  const scoped_variable empty(test_prefix + "EMPTY", "");
  options_description declared;
  declared.add_options()("level", value<int>()->env(level_variable), "")(
      "name", value<std::string>(), "")(",q", value<std::string>()->env(shared_variable), "")(
      "also", value<std::string>()->env(shared_variable), "")(
      "unset", value<std::string>()->env(test_prefix + "UNSET"), "")(
      "empty", value<std::string>()->env(test_prefix + "EMPTY"), "");

  // Lists what each variable should give. The shared one gives a record for each option that names
  // it, in the order of declaration: "-q", then "also". An empty value still gives a record.
  std::map<std::string, record_list> records_of_variable = {
      {level_variable, {{"level", {"7"}}}},
      {shared_variable, {{"-q", {"x"}}, {"also", {"x"}}}},
      {test_prefix + "EMPTY", {{"empty", {""}}}},
  };
  record_list expected;
  for (const std::string& name : environment_names()) {
    const auto found = records_of_variable.find(name);
    if (found == records_of_variable.end()) continue;
    expected.insert(expected.end(), found->second.begin(), found->second.end());
  }
  // One record for level, two for the shared variable and one for the empty one make four.
  ASSERT_EQ(expected.size(), 4u);
  const parsed_options parsed = parse_environment(declared);
  EXPECT_EQ(parsed.source_description, &declared);
  EXPECT_EQ(records_of(parsed), expected);

  variables_map values;
  store(parsed, values);
  EXPECT_EQ(values["level"].as<int>(), 7);
  // An option with only a short name is stored under its dash form.
  EXPECT_EQ(values["-q"].as<std::string>(), "x");
  // Neither option has a record or a default, so the map holds no entry for them: "name" has no
  // env(), and the variable of "unset" is not set.
  EXPECT_EQ(values.count("name"), 0u);
  EXPECT_EQ(values.count("unset"), 0u);

  // Options that name no variable, and no environment at all, give nothing.
  EXPECT_TRUE(parse_environment(options_description()).records.empty());
  // Declared last, so its destructor runs before those of the scoped_variable guards above, which
  // work on the real environment.
  const scoped_environ no_environment(nullptr);
  EXPECT_TRUE(parse_environment(declared).records.empty());
}

// The variables one program start fills from three sources.
struct program_settings {
  int jobs = 0;
  int level = 0;
  std::string output;
  std::string color;
  bool verbose = false;
  std::vector<std::string> includes;
};

TEST(environment_test, command_line_then_file_then_environment_into_one_map) {
  program_settings settings;
  options_description declared;
  declared.add_options()("jobs,j", value<int>(&settings.jobs)->set_default(1))(
      "level", value<int>(&settings.level))("output", value<std::string>(&settings.output))(
      "color", value<std::string>(&settings.color)->set_default("auto"))(
      "verbose", bool_switch(&settings.verbose))(
      "include", value<std::vector<std::string>>(&settings.includes)->set_composing())(
      "plugin.*", value<std::string>());
  const std::string prefix = test_prefix + "PROGRAM_";
  const scoped_variable jobs(prefix + "JOBS", "16");
  const scoped_variable output(prefix + "OUTPUT", "from_environment");
  const scoped_variable level(prefix + "LEVEL", "3");
  const scoped_variable color(prefix + "COLOR", "never");
  const scoped_variable verbose(prefix + "VERBOSE", "on");
  const scoped_variable include(prefix + "INCLUDE", "environment");

  // The order of the three store() calls sets the precedence: for a plain option, a later source
  // fills only what earlier ones left unset or defaulted.
  variables_map values;
  store(command_line_parser(std::vector<std::string>{"-j", "4", "--include", "command_line"})
            .options(declared)
            .run(),
        values);
  // The section name is joined to the key inside it, so this gives "plugin.path", which the
  // wildcard option accepts.
  std::istringstream file("jobs = 8\noutput = from_file\ninclude = file\n[plugin]\npath = /x\n");
  store(parse_config_file(file, declared), values);
  store(parse_environment(declared, prefix), values);
  // Comes after the last store(), so the bound variables receive the merged result of all three
  // sources.
  notify(values);

  // The sources offer 4, 8 and 16 in that order, and the command line's 4 stays.
  EXPECT_EQ(settings.jobs, 4);  // the first source wins
  EXPECT_EQ(settings.output, "from_file");
  EXPECT_EQ(settings.level, 3);
  EXPECT_EQ(settings.color, "never");  // an explicit value replaces a default
  EXPECT_FALSE(values["color"].is_defaulted());
  EXPECT_TRUE(settings.verbose);
  // A composing option collects values from every source instead of keeping the first, in the
  // order of the store() calls.
  EXPECT_EQ(settings.includes, (std::vector<std::string>{"command_line", "file", "environment"}));
  // The wildcard option has no bound variable, so its value is read from the map.
  EXPECT_EQ(values["plugin.path"].as<std::string>(), "/x");
}

}  // namespace
}  // namespace zorvat::argvane
