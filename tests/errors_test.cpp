// The error classes: their messages, their data, their bases, the
// composed message of validation_error once an option name is set, and the
// origin and option key every error carries.
#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "zorvat/argvane/errors.hpp"
#include "zorvat/argvane/types.hpp"

#include "support/expect_error.hpp"

namespace po = zorvat::argvane;

// Each row pairs a deferred throw with the exact dynamic type and the exact text it must give, so
// a class derived from the expected one does not pass for it. An error class is covered here only
// if it has a row.
TEST(errors_test, messages_of_every_class) {
  struct message_case {
    const char* what;
    // The throw sits inside a callable, so building the table raises nothing; the loop below runs
    // it where the exception is expected. std::function gives the differently typed lambdas one
    // member type.
    std::function<void()> raise;
    // A reference, because std::type_info cannot be copied. The objects typeid refers to live
    // until the program ends, so the rows never dangle.
    const std::type_info& type;
    std::string expected;
  };
  const std::vector<message_case> cases{
      {"error", [] { throw po::error("plain"); }, typeid(po::error), "plain"},
      {"invalid_syntax", [] { throw po::invalid_syntax("--x=", "empty value"); },
       typeid(po::invalid_syntax), "empty value in '--x='"},
      {"unknown_option", [] { throw po::unknown_option("--colour"); }, typeid(po::unknown_option),
       "unknown option --colour"},
      {"ambiguous_option",
       [] {
         // The text names only the ambiguous key; the two candidates are data, checked in
         // data_fields through alternative_keys.
         throw po::ambiguous_option("ver", {"verbose", "version"});
       },
       typeid(po::ambiguous_option), "ambiguous option ver"},
      {"multiple_values", [] { throw po::multiple_values(); }, typeid(po::multiple_values),
       "multiple_values"},
      {"multiple_occurrences", [] { throw po::multiple_occurrences(); },
       typeid(po::multiple_occurrences), "multiple_occurrences"},
      {"validation_error", [] { throw po::validation_error("bad"); }, typeid(po::validation_error),
       "bad"},
      {"invalid_option_value", [] { throw po::invalid_option_value(std::string("12x")); },
       typeid(po::invalid_option_value), "invalid option value '12x'"},
      {"invalid_option_value, wide ASCII",
       [] { throw po::invalid_option_value(std::wstring(L"12x")); },
       typeid(po::invalid_option_value), "invalid option value '12x'"},
      // The classic locale has no byte for U+00E9.
      {"invalid_option_value, wide beyond the local encoding",
       [] { throw po::invalid_option_value(std::wstring(L"caf\xE9")); },
       typeid(po::invalid_option_value), "invalid option value '<unrepresentable unicode string>'"},
      {"too_many_positional_options_error", [] { throw po::too_many_positional_options_error(); },
       typeid(po::too_many_positional_options_error), "too many positional options"},
      {"invalid_command_line_style", [] { throw po::invalid_command_line_style("bad style"); },
       typeid(po::invalid_command_line_style), "bad style"},
      {"missing_command",
       [] {
         // The names appear in the order given, joined with ", " and without quotes.
         throw po::missing_command({"clone", "commit", "log"});
       },
       typeid(po::missing_command), "a command is required (one of: clone, commit, log)"},
      {"missing_argument", [] { throw po::missing_argument("url", "URL"); },
       typeid(po::missing_argument), "missing required argument 'URL'"},
      {"invalid_option_value, with the form expected",
       [] { throw po::invalid_option_value(std::string("debug"), "KEY=VALUE"); },
       typeid(po::invalid_option_value), "invalid option value 'debug' (expected KEY=VALUE)"},
      {"invalid_option_value, wide, with the form expected",
       [] { throw po::invalid_option_value(std::wstring(L"debug"), "KEY=VALUE"); },
       typeid(po::invalid_option_value), "invalid option value 'debug' (expected KEY=VALUE)"},
      {"missing_one_of",
       [] {
         // A bare name gains two dashes, so "json" reads '--json', while "-y" already starts with
         // a dash and is kept as it is.
         throw po::missing_one_of({"json", "-y"});
       },
       typeid(po::missing_one_of), "one of '--json', '-y' is required"},
  };
  for (const message_case& row : cases) {
    // Adds the row's label to any failure inside this iteration; without it a failed check in the
    // loop would not say which row it came from.
    SCOPED_TRACE(row.what);
    // what() read through the std::logic_error base gives the same text.
    argvane_test::expect_error<std::logic_error>(
        row.raise, row.type, row.expected,
        [&](const std::logic_error& caught) { EXPECT_EQ(caught.what(), row.expected); });
  }
}

TEST(errors_test, data_fields) {
  // The tokens come first and the problem second, the reverse of their order in the message "empty
  // value in '--x='". Both are strings, so swapping them would still compile.
  const po::invalid_syntax syntax("--x=", "empty value");
  EXPECT_EQ(syntax.offending_tokens, "--x=");
  EXPECT_EQ(syntax.problem_text, "empty value");

  const po::ambiguous_option ambiguous("ver", {"verbose", "version"});
  EXPECT_EQ(ambiguous.alternative_keys, (std::vector<std::string>{"verbose", "version"}));

  const po::invalid_option_value value("12x");
  const po::validation_error& as_validation_error = value;
  // With no name set the accessor returns an empty string, so empty is the "not set" state rather
  // than a separate flag.
  EXPECT_EQ(as_validation_error.option_name(), "");

  const po::missing_command no_command({"clone", "log"});
  EXPECT_EQ(no_command.known_commands(), (std::vector<std::string>{"clone", "log"}));

  const po::missing_one_of none_given({"json", "yaml"});
  EXPECT_EQ(none_given.option_names(), (std::vector<std::string>{"json", "yaml"}));
  // Two options could satisfy the requirement, so there is no single key to report and the name
  // stays empty, unlike missing_argument below, which has exactly one.
  EXPECT_EQ(none_given.option_name(), "");

  // A missing argument is a missing required option, keyed as the option.
  const po::missing_argument argument("url", "URL");
  // This binding compiles only while missing_argument derives publicly from required_option, which
  // is also what lets a handler for required_option catch it.
  const po::required_option& as_required = argument;
  EXPECT_EQ(argument.argument_name(), "URL");
  EXPECT_EQ(as_required.option_names(), std::vector<std::string>{"url"});
  // The key is "url", the first constructor argument; "URL" is only the name shown to the user.
  // Code that looks up the option needs the former.
  EXPECT_EQ(as_required.option_name(), "url");
}

// The command path of the level an error arose at: empty until set, copied
// with the error, independent between copies, and never in what().
TEST(errors_test, the_command_path_rides_along) {
  po::unknown_option failure("dpeth");
  EXPECT_TRUE(failure.command().empty());
  failure.set_command({"remote", "add"});
  EXPECT_EQ(failure.command(), (std::vector<std::string>{"remote", "add"}));
  EXPECT_STREQ(failure.what(), "unknown option dpeth");
  // Copied after the path was set, so the copy starts with "remote", "add" and the clearing below
  // has something to remove.
  po::unknown_option copy = failure;
  copy.set_command({});
  EXPECT_TRUE(copy.command().empty());
  EXPECT_EQ(failure.command(), (std::vector<std::string>{"remote", "add"}));
}

TEST(errors_test, validation_error_names_the_option_once_set) {
  po::validation_error plain("multiple values not allowed");
  EXPECT_STREQ(plain.what(), "multiple values not allowed");

  // Setting the name puts "in option 'level': " in front of the message given to the constructor.
  plain.set_option_name("level");
  EXPECT_EQ(plain.option_name(), "level");
  EXPECT_STREQ(plain.what(), "in option 'level': multiple values not allowed");
  // A later name replaces the earlier one; the base message is kept.
  plain.set_option_name("depth");
  // The prefix is built from the base message, not from the previous what(); otherwise the text
  // would read "in option 'depth': in option 'level': ...".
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
  // On two const char pointers EXPECT_EQ compares addresses, not characters, so this fails if
  // what() builds a new buffer per call. The text itself needs EXPECT_STREQ.
  EXPECT_EQ(first, second);
  EXPECT_STREQ(first, "in option 'level': multiple values not allowed");

  const po::validation_error copy = named;
  const char* copy_first = copy.what();
  // The copy is compared only with itself: whether it shares its buffer with the original is left
  // open.
  EXPECT_EQ(copy.what(), copy_first);
  EXPECT_STREQ(copy_first, "in option 'level': multiple values not allowed");

  // An empty name leaves the plain message.
  named.set_option_name("");
  EXPECT_STREQ(named.what(), "multiple values not allowed");
}

// A std::string or std::vector held directly as a member would make an implicit copy constructor
// potentially throwing and break this assertion. Keep that in mind when adding data to the base
// class.
static_assert(std::is_nothrow_copy_constructible_v<po::error>);
static_assert(std::is_nothrow_copy_constructible_v<po::validation_error>);

// An origin and an option key ride along with every error without changing
// its text; only validation_error names its option in what().
TEST(errors_test, origins_and_keys_leave_what_unchanged) {
  // Pointers to the base keep each object's dynamic type; a vector of po::error values would slice
  // them. They are shared rather than unique because an initializer list copies its elements.
  const std::vector<std::shared_ptr<po::error>> errors{
      std::make_shared<po::error>("plain"),
      std::make_shared<po::invalid_syntax>("--x=", "empty value"),
      std::make_shared<po::invalid_command_line_syntax>(
          "--x", po::invalid_command_line_syntax::value_missing),
      std::make_shared<po::unknown_option>("colour"),
      std::make_shared<po::ambiguous_option>("ver", std::vector<std::string>{"verbose", "version"}),
      std::make_shared<po::multiple_values>(),
      std::make_shared<po::multiple_occurrences>(),
      std::make_shared<po::too_many_positional_options_error>(),
      std::make_shared<po::invalid_command_line_style>("bad style"),
      std::make_shared<po::validation_error>("bad"),
      std::make_shared<po::invalid_option_value>(std::string("12x")),
      std::make_shared<po::missing_command>(std::vector<std::string>{"log"}),
      std::make_shared<po::missing_argument>("url", "URL"),
      std::make_shared<po::missing_one_of>(std::vector<std::string>{"json", "yaml"}),
  };
  // It must differ from a default value_origin, or the check after set_origin would pass even if
  // the call did nothing.
  const po::value_origin origin = po::value_origin::config_file("app.ini", 3);
  for (const std::shared_ptr<po::error>& failure : errors) {
    // A std::string copy, not the pointer, because setting a name further down may replace the
    // buffer what() returned.
    const std::string before = failure->what();
    SCOPED_TRACE(before);
    // Only the origin is checked for its initial state: some of these errors, such as
    // unknown_option, already carry a key from their constructor.
    EXPECT_EQ(failure->origin(), po::value_origin());
    failure->set_origin(origin);
    EXPECT_EQ(failure->what(), before);
    EXPECT_EQ(failure->origin(), origin);

    // The expected form follows from the class hierarchy instead of a list of names, so a class
    // later derived from validation_error is held to the prefixed text without a change here.
    const bool names_in_text = dynamic_cast<po::validation_error*>(failure.get()) != nullptr;
    failure->set_option_name("level");  // through the base, as store() does
    EXPECT_EQ(failure->option_name(), "level");
    // The + binds tighter than the conditional, so the prefix belongs to the first branch alone:
    // "bad" becomes "in option 'level': bad", while "plain" stays "plain".
    EXPECT_EQ(failure->what(), names_in_text ? "in option 'level': " + before : before);
    // Clearing also drops a key given at construction. The unknown_option for "colour" ends with
    // an empty option_name(), yet its text still names colour.
    failure->set_option_name("");
    EXPECT_EQ(failure->option_name(), "");
    EXPECT_EQ(failure->what(), before);
  }
}

// Here the key comes from the constructor argument, with no set_option_name call;
// multiple_occurrences takes no argument and so starts without one.
TEST(errors_test, unknown_and_ambiguous_options_keep_their_names) {
  EXPECT_EQ(po::unknown_option("colour").option_name(), "colour");
  EXPECT_EQ(po::ambiguous_option("ver", {"verbose", "version"}).option_name(), "ver");
  EXPECT_EQ(po::multiple_occurrences().option_name(), "");
}

// A copy, as std::exception_ptr and catching by value make, carries origin
// and key; setting them on one copy leaves the other as it was.
TEST(errors_test, copies_carry_origin_and_key_independently) {
  po::invalid_option_value original(std::string("12x"));
  original.set_origin(po::value_origin::command_line(2));
  original.set_option_name("level");

  po::invalid_option_value copy = original;
  EXPECT_EQ(copy.origin(), po::value_origin::command_line(2));
  EXPECT_EQ(copy.option_name(), "level");
  EXPECT_STREQ(copy.what(), "in option 'level': invalid option value '12x'");

  copy.set_origin(po::value_origin::environment("APP_LEVEL"));
  copy.set_option_name("depth");
  // The original is read only after the copy has changed, so data shared by the two and modified
  // in place would show up here.
  EXPECT_EQ(original.origin(), po::value_origin::command_line(2));
  EXPECT_EQ(original.option_name(), "level");
  EXPECT_STREQ(original.what(), "in option 'level': invalid option value '12x'");
  EXPECT_STREQ(copy.what(), "in option 'depth': invalid option value '12x'");

  // make_exception_ptr copies by the static type of its argument, which here is the full
  // invalid_option_value, so nothing is sliced off. Passing a reference to a base would lose the
  // derived part.
  const std::exception_ptr held = std::make_exception_ptr(original);
  argvane_test::expect_error<po::invalid_option_value>(
      [&] { std::rethrow_exception(held); }, "in option 'level': invalid option value '12x'",
      [](const po::invalid_option_value& caught) {
        EXPECT_EQ(caught.origin(), po::value_origin::command_line(2));
        EXPECT_EQ(caught.option_name(), "level");
      });
}
