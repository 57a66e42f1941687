// Tests of where records, stored values and errors come from: the origin
// each parser gives its records (narrow and wide), the origin and the kept
// tokens of stored values, and the origin and key of errors out of the
// parsers and store().
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "../src/store/storage_access.hpp"
#include "support/environment_guard.hpp"
#include "support/expect_error.hpp"
#include "zorvat/argvane.hpp"

namespace zorvat::argvane {
namespace {

using argvane_test::expect_error;
using argvane_test::scoped_variable;

// Options for every case: a switch, an int, a list of strings and a
// composing list of ints.
class record_origin_test : public ::testing::Test {
 protected:
  // The four kinds of option matter to later cases: "number" composes, so values from several
  // store() calls add up, while "level" does not; "file" holds strings; "depth" has a default, so
  // it gets an entry in a variables_map with no input at all.
  record_origin_test() {
    options.add_options()("verbose,v", "")("level,l", value<int>(), "")(
        "file", value<std::vector<std::string>>(), "")(
        "number", value<std::vector<int>>()->set_composing(), "")("depth",
                                                                  value<int>()->set_default(3), "");
    // -1 sets no limit on the count, so "file" takes in every positional token, such as "a.txt",
    // "b.txt" and the "--level" that follows "--".
    positions.add("file", -1);
  }

  options_description options;
  positional_options_description positions;
};

// to_string() of an origin gives narrow text for both character types, so narrow and wide records
// can be compared with one and the same list.
template <class charT>
std::vector<std::string> origin_texts(const std::vector<basic_option<charT>>& records) {
  std::vector<std::string> texts;
  texts.reserve(records.size());
  for (const basic_option<charT>& record : records) texts.push_back(to_string(record.origin));
  return texts;
}

// Number 5 is missing from the list on purpose: "--" uses up an argument number but yields no
// record, so "b.txt" is 6. Two records share number 1 because one token holds two short options.
TEST_F(record_origin_test, command_line_records_name_their_argument) {
  const std::vector<std::string> expected{
      "command line argument 1",  // -v
      "command line argument 1",  // -l of the group "-vl5"
      "command line argument 2",  // --level, its value is argument 3
      "command line argument 4",  // a.txt
      "command line argument 6",  // b.txt after "--"
      "command line argument 7",  // --level after "--" is positional
  };
  const char* argv[] = {"prog", "-vl5", "--level", "7", "a.txt", "--", "b.txt", "--level"};
  // 8 is the argc-style count with the program name in it, so the last argument has number 7.
  const parsed_options narrow =
      command_line_parser(8, argv).options(options).positional(positions).run();
  EXPECT_EQ(origin_texts(narrow.records), expected);

  // A token vector: element i - 1 is argument i.
  const std::vector<std::string> tokens(argv + 1, argv + 8);
  // The vector has no program name, yet the numbers must match the argv form: its element 0 is
  // argument 1.
  EXPECT_EQ(origin_texts(
                command_line_parser(tokens).options(options).positional(positions).run().records),
            expected);

  const wchar_t* wide_argv[] = {L"prog",  L"-vl5", L"--level", L"7",
                                L"a.txt", L"--",   L"b.txt",   L"--level"};
  const wparsed_options wide =
      wcommand_line_parser(8, wide_argv).options(options).positional(positions).run();
  EXPECT_EQ(origin_texts(wide.records), expected);
  // The wide result carries a second, UTF-8 set of records with origins of their own, hence the
  // separate check.
  EXPECT_EQ(origin_texts(wide.utf8_copy.records), expected);
}

// The first run reads "a" as argument 1 and throws at "--nope", argument 2. The second run goes on
// from there, so "--level" must be 3; a count that began anew in each run would give 1.
TEST_F(record_origin_test, engine_counts_arguments_across_runs_after_a_throw) {
  detail::cmdline engine(std::vector<std::string>{"a", "--nope", "--level", "4"});
  engine.set_options_description(options);
  engine.set_positional_options(positions);
  expect_error<error>(
      [&] { engine.run(); }, typeid(unknown_option), "unknown option nope",
      [](const error& thrown) { EXPECT_EQ(thrown.origin(), value_origin::command_line(2)); });
  ASSERT_EQ(engine.remaining_arguments().size(), 2U);  // the failing token is consumed
  const std::vector<option> records = engine.run();
  // One record only: "a" was read by the run that threw, and the next run does not hand it out
  // again.
  EXPECT_EQ(origin_texts(records), std::vector<std::string>{"command line argument 3"});
}

TEST_F(record_origin_test, command_line_errors_name_the_token_being_read) {
  struct error_case {
    std::vector<std::string> tokens;
    std::string what;
    int argument;
  };
  // In each row the second token is at fault, so an origin stuck at the first argument would show
  // up. Where "--level" ends the input without a value, the error names the option's own token, 2,
  // and not a position past the end.
  const std::vector<error_case> cases{
      {{"-v", "--levle=3"}, "unknown option levle", 2},
      {{"a", "--level"}, "required parameter is missing in 'level'", 2},
      {{"-v", "--verbose=1"}, "extra parameter in 'verbose'", 2},
      {{"x", "--level="}, "adjacent parameter is empty in 'level'", 2},
  };
  for (const error_case& row : cases) {
    SCOPED_TRACE(row.what);
    // ADD_FAILURE() records a failure without leaving the loop, so the remaining rows still run.
    // Catching the base class lets one handler serve every kind of error in the table.
    try {
      command_line_parser(row.tokens).options(options).run();
      ADD_FAILURE() << "nothing thrown";
    } catch (const error& thrown) {
      EXPECT_EQ(thrown.what(), row.what);
      EXPECT_EQ(thrown.origin(), value_origin::command_line(row.argument));
    }
  }

  // There is room for one positional token, which "1" fills. The "-v" in between sets the argument
  // number apart from the positional count: "2" is the second positional token but argument 3.
  positional_options_description one;
  one.add("level", 1);
  expect_error<error>(
      [&] {
        command_line_parser(std::vector<std::string>{"1", "-v", "2"})
            .options(options)
            .positional(one)
            .run();
      },
      typeid(too_many_positional_options_error), "too many positional options",
      [](const error& thrown) { EXPECT_EQ(thrown.origin(), value_origin::command_line(3)); });
}

TEST_F(record_origin_test, config_records_name_their_line_and_share_the_name) {
  const std::string text = "# comment\nlevel = 2\n\n  # indented\nnumber = 5\n";
  std::istringstream named(text);
  const parsed_options records = parse_config_file(named, options, "app.ini");
  ASSERT_EQ(records.records.size(), 2U);
  EXPECT_EQ(origin_texts(records.records), (std::vector<std::string>{"app.ini:2", "app.ini:5"}));
  // Compares addresses, not text: both origins must refer to one shared string. A copy of the name
  // in each record would pass the check above and fail here.
  EXPECT_EQ(&records.records[0].origin.source_name(), &records.records[1].origin.source_name());

  // The same text needs a new stream, as the first parse has read the other one to its end.
  // Without a source name the origin reads "config line N".
  std::istringstream unnamed(text);
  EXPECT_EQ(origin_texts(parse_config_file(unnamed, options).records),
            (std::vector<std::string>{"config line 2", "config line 5"}));

  std::wistringstream wide(L"level = 2\nnumber = 5\n");
  const wparsed_options wide_records = parse_config_file(wide, options, "w.ini");
  EXPECT_EQ(origin_texts(wide_records.records), (std::vector<std::string>{"w.ini:1", "w.ini:2"}));

  std::istringstream bad("level = 2\nlevle = 3\n");
  expect_error<error>(
      [&] { parse_config_file(bad, options, "app.ini"); }, typeid(unknown_option),
      "unknown option levle",
      [](const error& thrown) { EXPECT_EQ(to_string(thrown.origin()), "app.ini:2"); });
  // The empty first line counts, so the line without a value is 2.
  std::istringstream no_value("\nlevel =\n");
  expect_error<error>(
      [&] { parse_config_file(no_value, options); }, typeid(invalid_syntax),
      "no value given in 'level ='",
      [](const error& thrown) { EXPECT_EQ(to_string(thrown.origin()), "config line 2"); });
}

TEST_F(record_origin_test, environment_records_name_their_variable) {
  const scoped_variable level("RECORD_ORIGIN_TEST_LEVEL", "4");
  // The prefix keeps the rest of the environment out, so one record is expected. The option is
  // found by the part after the prefix, while the origin keeps the full variable name.
  const parsed_options records = parse_environment(options, "RECORD_ORIGIN_TEST_");
  ASSERT_EQ(records.records.size(), 1U);
  EXPECT_EQ(to_string(records.records[0].origin), "environment variable RECORD_ORIGIN_TEST_LEVEL");
}

TEST_F(record_origin_test, stored_values_keep_their_origin_and_tokens) {
  variables_map map;
  const char* argv[] = {"prog", "--number", "1", "-l", "5", "a", "b"};
  // The order of the two store() calls decides the result: "level" keeps 5 from the command line
  // and the 9 of the config file is passed over, while "number" composes and takes the 2 in after
  // its 1.
  store(command_line_parser(7, argv).options(options).positional(positions).run(), map);
  std::istringstream config("number = 2\nlevel = 9\n");
  store(parse_config_file(config, options, "app.ini"), map);

  struct value_case {
    std::string key;
    std::string origin;
    std::vector<std::string> tokens;
  };
  // "file" is filled by "a" and "b", arguments 5 and 6, and takes the origin of the first. "depth"
  // has no tokens because its value was never read from text.
  const std::vector<value_case> cases{
      {"level", "command line argument 3", {"5"}},
      {"number", "command line argument 1", {"1", "2"}},  // composing: the first record
      {"file", "command line argument 5", {}},            // strings are their own text
      {"depth", "default value", {}},
  };
  for (const value_case& row : cases) {
    SCOPED_TRACE(row.key);
    const variable_value& entry = map[row.key];
    EXPECT_EQ(to_string(entry.origin()), row.origin);
    EXPECT_EQ(detail::storage_access::tokens(entry), row.tokens);
  }
  EXPECT_EQ(map["number"].as<std::vector<int>>(), (std::vector<int>{1, 2}));

  // An explicit value replaces a default of an earlier call, origin included.
  const std::vector<std::string> depth{"--depth", "8"};
  // Unlike "level" above, "depth" held only its default, so the later call wins: 3 gives way to 8,
  // and the empty token list becomes {"8"}.
  store(command_line_parser(depth).options(options).run(), map);
  EXPECT_EQ(to_string(map["depth"].origin()), "command line argument 1");
  EXPECT_EQ(detail::storage_access::tokens(map["depth"]), (std::vector<std::string>{"8"}));

  // Wide input: the tokens are kept as UTF-8.
  variables_map wide_map;
  const wchar_t* wide_argv[] = {L"prog", L"--level", L"6"};
  store(wcommand_line_parser(3, wide_argv).options(options).run(), wide_map);
  EXPECT_EQ(to_string(wide_map["level"].origin()), "command line argument 1");
  EXPECT_EQ(detail::storage_access::tokens(wide_map["level"]), (std::vector<std::string>{"6"}));
}

TEST_F(record_origin_test, errors_out_of_store_carry_origin_and_key) {
  const scoped_variable level("RECORD_ORIGIN_TEST_LEVEL", "abc");
  variables_map map;
  // The variable is found and named without trouble; it is the text "abc" that cannot become an
  // int. The message is prefixed with the option's name, and the key is also available by itself.
  expect_error<error>([&] { store(parse_environment(options, "RECORD_ORIGIN_TEST_"), map); },
                      typeid(invalid_option_value), "in option 'level': invalid option value 'abc'",
                      [](const error& thrown) {
                        EXPECT_EQ(to_string(thrown.origin()),
                                  "environment variable RECORD_ORIGIN_TEST_LEVEL");
                        EXPECT_EQ(thrown.option_name(), "level");
                      });

  std::istringstream twice("level = 1\nlevel = 2\n");
  expect_error<error>([&] { store(parse_config_file(twice, options, "app.ini"), map); },
                      typeid(multiple_occurrences), "multiple_occurrences",
                      [](const error& thrown) {
                        EXPECT_EQ(to_string(thrown.origin()), "app.ini:2");
                        EXPECT_EQ(thrown.option_name(), "level");
                      });

  // The parsers reject an unknown name themselves, so a record built by hand is the way to get one
  // as far as store(). The 4 matches no real command line; it shows that the error takes its
  // origin from the record.
  parsed_options by_hand(&options);
  by_hand.records.emplace_back();
  by_hand.records.back().option_key = "levle";
  by_hand.records.back().origin = value_origin::command_line(4);
  expect_error<error>([&] { store(by_hand, map); }, typeid(unknown_option), "unknown option levle",
                      [](const error& thrown) {
                        EXPECT_EQ(thrown.origin(), value_origin::command_line(4));
                        EXPECT_EQ(thrown.option_name(), "levle");
                      });
}

// An error a notify callback throws names where the value came from; its
// what() stays the callback's own.
TEST(record_origin_notify, callback_errors_carry_the_value_origin) {
  options_description options;
  // The callback sees just the int and throws an error without any origin, so "app.ini:1" has to
  // be added on the way out of notify().
  options.add_options()("quality", value<int>()->set_notify_callback([](const int& quality) {
    if (quality > 100) throw validation_error("must lie between 1 and 100");
  }),
                        "");
  std::istringstream config("quality = 120\n");
  variables_map map;
  // Must succeed: 120 is a valid int, and the callback does not run until notify().
  store(parse_config_file(config, options, "app.ini"), map);
  expect_error<validation_error>(
      [&] { notify(map); }, "must lie between 1 and 100",
      [](const error& thrown) { EXPECT_EQ(to_string(thrown.origin()), "app.ini:1"); });
}

}  // namespace
}  // namespace zorvat::argvane
