// The error classes: their messages, their data, their bases, and the
// composed message of validation_error once an option name is set.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "zorvat/argvane/errors.hpp"
#include "zorvat/argvane/types.hpp"

namespace po = zorvat::argvane;

TEST(errors_test, messages_of_every_class) {
  struct message_case {
    const char* what;
    std::function<void()> raise;
    std::string expected;
  };
  const std::vector<message_case> cases{
      {"error", [] { throw po::error("plain"); }, "plain"},
      {"invalid_syntax", [] { throw po::invalid_syntax("--x=", "empty value"); },
       "empty value in '--x='"},
      {"unknown_option", [] { throw po::unknown_option("--colour"); }, "unknown option --colour"},
      {"ambiguous_option",
       [] {
         throw po::ambiguous_option("ver", {"verbose", "version"});
       },
       "ambiguous option ver"},
      {"multiple_values", [] { throw po::multiple_values(); }, "multiple_values"},
      {"multiple_occurrences", [] { throw po::multiple_occurrences(); }, "multiple_occurrences"},
      {"validation_error", [] { throw po::validation_error("bad"); }, "bad"},
      {"invalid_option_value", [] { throw po::invalid_option_value(std::string("12x")); },
       "invalid option value '12x'"},
      {"invalid_option_value, wide ASCII",
       [] { throw po::invalid_option_value(std::wstring(L"12x")); }, "invalid option value '12x'"},
      // The classic locale has no byte for U+00E9.
      {"invalid_option_value, wide beyond the local encoding",
       [] { throw po::invalid_option_value(std::wstring(L"caf\xE9")); },
       "invalid option value '<unrepresentable unicode string>'"},
      {"too_many_positional_options_error", [] { throw po::too_many_positional_options_error(); },
       "too many positional options"},
      {"invalid_command_line_style", [] { throw po::invalid_command_line_style("bad style"); },
       "bad style"},
  };
  for (const message_case& row : cases) {
    SCOPED_TRACE(row.what);
    try {
      row.raise();
      ADD_FAILURE() << "nothing thrown";
    } catch (const po::error& caught) {
      const std::logic_error& as_logic_error = caught;
      EXPECT_EQ(as_logic_error.what(), row.expected);
    }
  }
}

TEST(errors_test, data_fields) {
  const po::invalid_syntax syntax("--x=", "empty value");
  EXPECT_EQ(syntax.offending_tokens, "--x=");
  EXPECT_EQ(syntax.problem_text, "empty value");

  const po::ambiguous_option ambiguous("ver", {"verbose", "version"});
  EXPECT_EQ(ambiguous.alternative_keys, (std::vector<std::string>{"verbose", "version"}));

  const po::invalid_option_value value("12x");
  const po::validation_error& as_validation_error = value;
  EXPECT_EQ(as_validation_error.option_name(), "");
}

TEST(errors_test, validation_error_names_the_option_once_set) {
  po::validation_error plain("multiple values not allowed");
  EXPECT_STREQ(plain.what(), "multiple values not allowed");

  plain.set_option_name("level");
  EXPECT_EQ(plain.option_name(), "level");
  EXPECT_STREQ(plain.what(), "in option 'level': multiple values not allowed");
  // A later name replaces the earlier one; the base message is kept.
  plain.set_option_name("depth");
  EXPECT_STREQ(plain.what(), "in option 'depth': multiple values not allowed");

  // The composition reaches the derived class through the base.
  po::invalid_option_value value("12x");
  value.set_option_name("level");
  const std::exception& as_exception = value;
  EXPECT_STREQ(as_exception.what(), "in option 'level': invalid option value '12x'");

  // A copy keeps the name.
  const po::invalid_option_value copy = value;
  EXPECT_STREQ(copy.what(), "in option 'level': invalid option value '12x'");
}

// The composed text is made when the name is set, so what() only reads:
// every call returns the same characters, and an earlier result stays valid.
TEST(errors_test, validation_error_what_is_a_pure_read) {
  po::validation_error named("multiple values not allowed");
  named.set_option_name("level");
  const char* first = named.what();
  const char* second = named.what();
  EXPECT_EQ(first, second);
  EXPECT_STREQ(first, "in option 'level': multiple values not allowed");

  const po::validation_error copy = named;
  const char* copy_first = copy.what();
  EXPECT_EQ(copy.what(), copy_first);
  EXPECT_STREQ(copy_first, "in option 'level': multiple values not allowed");

  // An empty name leaves the plain message.
  named.set_option_name("");
  EXPECT_STREQ(named.what(), "multiple values not allowed");
}

TEST(errors_test, bad_lexical_cast_message) {
  const po::bad_lexical_cast failure;
  const std::bad_cast& as_bad_cast = failure;
  EXPECT_STREQ(as_bad_cast.what(),
               "bad lexical cast: source type value could not be interpreted as target");
}
