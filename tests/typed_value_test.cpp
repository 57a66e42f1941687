// typed_value: token counts, help name and default, notify, bool_switch, the
// general validator for numbers and stream-readable types, and list values.
#include <gtest/gtest.h>

#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <typeinfo>
#include <vector>

#include "zorvat/argvane/errors.hpp"
#include "zorvat/argvane/value_semantic.hpp"

#include "support/expect_error.hpp"

using argvane_test::expect_error;

namespace po = zorvat::argvane;

namespace shapes {

// A program type read through its own operator>>.
enum class colour { red, green };

// Sets failbit for an unknown word and leaves result as it was. The word is read under the
// stream's own whitespace flag, so with skipping off a leading space yields an empty word, which
// also ends in the failing branch.
std::istream& operator>>(std::istream& in, colour& result) {
  std::string word;
  in >> word;
  if (word == "red") {
    result = colour::red;
  } else if (word == "green") {
    result = colour::green;
  } else {
    in.setstate(std::ios::failbit);
  }
  return in;
}

// Gives colour a text form, so a default of green can show as "arg (=green)" in name().
std::ostream& operator<<(std::ostream& out, colour value) {
  return out << (value == colour::red ? "red" : "green");
}

// Readable, but a stream cannot write it.
struct label {
  // With no operator<< for label, a default has no text to show, yet it can still be set and
  // applied.
  std::string text;
};

std::istream& operator>>(std::istream& in, label& result) { return in >> result.text; }

// Readable and writable, but writing always fails.
struct broken {};

std::istream& operator>>(std::istream& in, broken&) { return in; }

std::ostream& operator<<(std::ostream& out, const broken&) {
  // The failed stream state is what turns set_default() into a bad_lexical_cast for this type.
  out.setstate(std::ios::failbit);
  return out;
}

}  // namespace shapes

namespace {

// Keeps the global po::arg from leaking between tests. GoogleTest builds a new fixture object for
// each test, so saved_arg is filled before the body runs and written back when the object is
// destroyed, even after a failed assertion.
class typed_value_test : public ::testing::Test {
 protected:
  ~typed_value_test() override { po::arg = saved_arg; }
  std::string saved_arg = po::arg;
};

// A token and the value it gives, or nullopt when it is rejected.
template <class T>
struct conversion_case {
  // Also quoted unchanged in the expected rejection message.
  std::string token;
  std::optional<T> expected;
};

// Parses each token with a fresh value<T>() and checks the result or the
// exact rejection text.
template <class T>
void check_conversions(const std::vector<conversion_case<T>>& cases) {
  for (const conversion_case<T>& row : cases) {
    SCOPED_TRACE("token [" + row.token + "] for " + typeid(T).name());
    const std::unique_ptr<po::typed_value<T>> semantic(po::value<T>());
    // Has to start empty for each row: a second parse into a filled holder of a single value is
    // refused as a repeated occurrence, whatever its token.
    po::any holder;
    if (row.expected) {
      semantic->parse(holder, {row.token}, false);
      // The pointer form of any_cast gives null on a type mismatch instead of throwing. A failed
      // ASSERT leaves only this helper, skipping the remaining rows, while the calling test goes
      // on.
      ASSERT_NE(std::any_cast<T>(&holder), nullptr);
      EXPECT_EQ(std::any_cast<T>(holder), *row.expected);
    } else {
      expect_error<po::invalid_option_value>([&] { semantic->parse(holder, {row.token}, false); },
                                             "invalid option value '" + row.token + "'");
      // A rejected token must leave no half-made value behind, since a filled holder would count
      // as an earlier occurrence.
      EXPECT_FALSE(holder.has_value());
    }
  }
}

}  // namespace

// Runs through all eight flag combinations. The minimum is 0 with no_tokens and 1 otherwise. The
// maximum is 32000 with many_tokens, else 0 with no_tokens, else 1. So both flags together give 0
// to 32000, and composing changes neither count.
TEST_F(typed_value_test, token_counts_follow_the_flags) {
  struct flag_case {
    bool composing;
    bool many_tokens;
    bool no_tokens;
    unsigned min_tokens;
    unsigned max_tokens;
  };
  const std::vector<flag_case> cases{
      {false, false, false, 1, 1},   {false, false, true, 0, 0},   {false, true, false, 1, 32000},
      {false, true, true, 0, 32000}, {true, false, false, 1, 1},   {true, false, true, 0, 0},
      {true, true, false, 1, 32000}, {true, true, true, 0, 32000},
  };
  for (const flag_case& row : cases) {
    SCOPED_TRACE(testing::Message() << "composing " << row.composing << ", many " << row.many_tokens
                                    << ", none " << row.no_tokens);
    const std::unique_ptr<po::typed_value<int>> semantic(po::value<int>());
    if (row.composing) {
      // Each setter returns the object it was called on, which is what allows chained calls such
      // as set_composing()->set_many_tokens().
      EXPECT_EQ(semantic->set_composing(), semantic.get());
    }
    if (row.many_tokens) {
      EXPECT_EQ(semantic->set_many_tokens(), semantic.get());
    }
    if (row.no_tokens) {
      EXPECT_EQ(semantic->set_no_tokens(), semantic.get());
    }
    EXPECT_EQ(semantic->min_tokens(), row.min_tokens);
    EXPECT_EQ(semantic->max_tokens(), row.max_tokens);
    EXPECT_EQ(semantic->is_composing(), row.composing);
  }
}

TEST_F(typed_value_test, name_shows_the_default_text) {
  const std::unique_ptr<po::typed_value<int>> plain(po::value<int>());
  const std::unique_ptr<po::typed_value<int>> level(po::value<int>());
  level->set_default(5);
  const std::unique_ptr<po::typed_value<std::string>> empty_default(po::value<std::string>());
  // An empty default text adds no "(=...)" part, so the name is the same as with no default at
  // all.
  empty_default->set_default("");
  const std::unique_ptr<po::typed_value<std::vector<std::string>>> paths(
      po::value<std::vector<std::string>>());
  // The elements of a list default are joined with commas and no space, giving "a,b".
  paths->set_default({"a", "b"});
  const std::unique_ptr<po::typed_value<shapes::colour>> colour(po::value<shapes::colour>());
  colour->set_default(shapes::colour::green);
  const std::unique_ptr<po::typed_value<shapes::label>> label(po::value<shapes::label>());
  label->set_default(shapes::label{"unwritable"});
  const std::unique_ptr<po::typed_value<double>> ratio(po::value<double>());
  ratio->set_default(1.5);

  EXPECT_EQ(plain->name(), "arg");
  EXPECT_EQ(level->name(), "arg (=5)");
  EXPECT_EQ(empty_default->name(), "arg");
  EXPECT_EQ(paths->name(), "arg (=a,b)");
  EXPECT_EQ(colour->name(), "arg (=green)");
  EXPECT_EQ(label->name(), "arg");
  EXPECT_EQ(ratio->name(), "arg (=1.5)");
  // name() reads po::arg at the time of the call, so objects made earlier follow the change, while
  // the default text "5" stays. The fixture puts the old word back afterwards.
  po::arg = "n";
  EXPECT_EQ(level->name(), "n (=5)");
  EXPECT_EQ(plain->name(), "n");
}

// int8_t and uint8_t are signed and unsigned char: a stream writes them as
// characters, but their tokens are read as numbers, so help shows numbers.
// A plain char stays a character.
TEST_F(typed_value_test, small_integer_defaults_are_shown_as_numbers) {
  // The parameter is taken by value, so decltype(value) is the plain type without const or
  // reference and can be passed to po::value. One lambda thus serves both scalars and lists.
  const auto name_with_default = [](auto value) {
    using value_type = decltype(value);
    const std::unique_ptr<po::typed_value<value_type>> semantic(po::value<value_type>());
    semantic->set_default(value);
    return semantic->name();
  };
  EXPECT_EQ(name_with_default(std::int8_t{5}), "arg (=5)");
  EXPECT_EQ(name_with_default(std::int8_t{-128}), "arg (=-128)");
  EXPECT_EQ(name_with_default(std::uint8_t{65}), "arg (=65)");
  EXPECT_EQ(name_with_default(std::uint8_t{0}), "arg (=0)");
  // The number form has to reach list elements too: written as characters, 1 and 200 would not be
  // readable digits.
  EXPECT_EQ(name_with_default(std::vector<std::uint8_t>{1, 200}), "arg (=1,200)");
  EXPECT_EQ(name_with_default('x'), "arg (=x)");
}

TEST_F(typed_value_test, apply_default_copies_the_default) {
  const std::unique_ptr<po::typed_value<int>> semantic(po::value<int>());
  po::any holder;
  // Without a default the call returns false and must leave the holder empty, so the caller can
  // tell an absent option from a defaulted one.
  EXPECT_FALSE(semantic->apply_default(holder));
  EXPECT_FALSE(holder.has_value());

  EXPECT_EQ(semantic->set_default(7), semantic.get());
  EXPECT_TRUE(semantic->apply_default(holder));
  EXPECT_EQ(std::any_cast<int>(holder), 7);

  // Even without a default text (unwritable type) the default is applied.
  const std::unique_ptr<po::typed_value<shapes::label>> label(po::value<shapes::label>());
  label->set_default(shapes::label{"x"});
  po::any label_holder;
  EXPECT_TRUE(label->apply_default(label_holder));
  EXPECT_EQ(std::any_cast<shapes::label>(label_holder).text, "x");
}

TEST_F(typed_value_test, unwritable_default_throws_but_is_set) {
  const std::unique_ptr<po::typed_value<shapes::broken>> semantic(po::value<shapes::broken>());
  // The value is stored although the call throws: the exception concerns only the text for help.
  // That is why apply_default() below still succeeds and name() shows no default.
  expect_error<po::bad_lexical_cast>(
      [&] { semantic->set_default(shapes::broken{}); },
      "bad lexical cast: source type value could not be interpreted as target");
  po::any holder;
  EXPECT_TRUE(semantic->apply_default(holder));
  EXPECT_EQ(semantic->name(), "arg");
}

TEST_F(typed_value_test, notify_writes_the_variable_before_the_callback) {
  int variable = 0;
  std::vector<int> seen;
  const std::unique_ptr<po::typed_value<int>> semantic(po::value<int>(&variable));
  // The callback captures variable by reference and records it at the time of the call. Writing
  // the variable first gives 9, 9; calling back first would give 9, 0.
  EXPECT_EQ(semantic->set_notify_callback([&](const int& final_value) {
    seen.push_back(final_value);
    seen.push_back(variable);
  }),
            semantic.get());
  semantic->notify(po::any(9));
  EXPECT_EQ(variable, 9);
  EXPECT_EQ(seen, (std::vector<int>{9, 9}));

  // An empty value or one of another type writes nothing and calls nothing.
  semantic->notify(po::any());
  // The text "9" is not converted here: notify() needs a holder that already has the exact value
  // type.
  semantic->notify(po::any(std::string("9")));
  EXPECT_EQ(variable, 9);
  EXPECT_EQ(seen.size(), 2u);

  // No variable and no callback: nothing to do.
  const std::unique_ptr<po::typed_value<int>> bare(po::value<int>());
  EXPECT_NO_THROW(bare->notify(po::any(1)));
}

TEST_F(typed_value_test, bool_switch_is_false_unless_given) {
  const std::unique_ptr<po::typed_value<bool>> plain(po::bool_switch());
  EXPECT_EQ(plain->min_tokens(), 0u);
  EXPECT_EQ(plain->max_tokens(), 0u);
  EXPECT_FALSE(plain->is_composing());
  // The default false is written by the stream as 0, not as a word.
  EXPECT_EQ(plain->name(), "arg (=0)");

  struct switch_case {
    const char* what;
    std::optional<std::vector<std::string>> tokens;  // nullopt: the option is absent
    bool expected;
  };
  const std::vector<switch_case> cases{
      {"given on the command line", std::vector<std::string>{}, true},
      {"absent, so defaulted", std::nullopt, false},
      {"configuration line off", std::vector<std::string>{"off"}, false},
      {"configuration line yes", std::vector<std::string>{"yes"}, true},
  };
  for (const switch_case& row : cases) {
    SCOPED_TRACE(row.what);
    // Starts as the opposite of the expected result, so a notify() that wrote nothing would fail
    // the row.
    bool variable = !row.expected;
    const std::unique_ptr<po::typed_value<bool>> semantic(po::bool_switch(&variable));
    po::any holder;
    if (row.tokens) {
      // An empty token list means the switch was given without a value and yields true. That
      // differs from nullopt, where parse() is not called and the default false is applied.
      semantic->parse(holder, *row.tokens, false);
    } else {
      EXPECT_TRUE(semantic->apply_default(holder));
    }
    semantic->notify(holder);
    EXPECT_EQ(variable, row.expected);
  }

  po::any given;
  // The first parse fills the holder, so the same call repeated must be refused even though it
  // would give the same value.
  plain->parse(given, {}, false);
  expect_error<po::multiple_occurrences>([&] { plain->parse(given, {}, false); },
                                         "multiple_occurrences");
}

// A token is one optional sign and decimal digits with nothing around them. Leading zeros do not
// mean octal, so "007" is 7, and "0x10" is refused. The limits come from the target type:
// 2147483647 passes for int and one more fails.
TEST_F(typed_value_test, integers_must_be_whole_tokens_in_range) {
  check_conversions<int>({
      {"42", 42},
      {"-7", -7},
      {"+3", 3},
      {"007", 7},
      {"2147483647", 2147483647},
      {"12x", std::nullopt},
      {"1.5", std::nullopt},
      {"", std::nullopt},
      {" 5", std::nullopt},
      {"5 ", std::nullopt},
      {"0x10", std::nullopt},
      {"+-3", std::nullopt},
      {"+", std::nullopt},
      {"2147483648", std::nullopt},
  });
  // Out of range must be an error and not wrap: cut to 16 bits, 70000 would become 4464.
  check_conversions<short>({{"-32768", -32768}, {"70000", std::nullopt}, {"-32769", std::nullopt}});
  // A minus sign is refused for unsigned types even before zero, so "-1" cannot turn into
  // 4294967295. A plus sign is allowed.
  check_conversions<unsigned>({
      {"4294967295", 4294967295u},
      {"+1", 1u},
      {"-1", std::nullopt},
      {"-0", std::nullopt},
      {"4294967296", std::nullopt},
  });
  // The smallest value is written as a subtraction because 9223372036854775808 does not fit long
  // long as a literal, before the minus is applied.
  check_conversions<long long>({{"-9223372036854775808", -9223372036854775807LL - 1},
                                {"9223372036854775808", std::nullopt}});
  // Read as a number up to 255, unlike plain char below, which takes exactly one character.
  check_conversions<unsigned char>({{"255", 255}, {"256", std::nullopt}});
}

TEST_F(typed_value_test, floating_point_and_stream_types) {
  check_conversions<double>({
      {"1.5", 1.5},
      {"-2e3", -2000.0},
      {".25", 0.25},
      {"1,5", std::nullopt},
      {"1e400", std::nullopt},
      {"abc", std::nullopt},
      {"", std::nullopt},
  });
  // 1e39 fits a double but lies above the largest float, about 3.4e38, so the range check must use
  // the target type.
  check_conversions<float>({{"0.5", 0.5f}, {"1e39", std::nullopt}});
  // Stream reads skip no whitespace, so a space before the value is refused
  // as one after it is, and a space is a char like any other.
  check_conversions<char>({
      {"x", 'x'},
      {"xy", std::nullopt},
      {"", std::nullopt},
      {" x", std::nullopt},
      {"x ", std::nullopt},
      {" ", ' '},
  });
  // The whole token must be used up: "red green" reads a valid first word and is still rejected
  // for what remains.
  check_conversions<shapes::colour>({
      {"green", shapes::colour::green},
      {"red", shapes::colour::red},
      {"blue", std::nullopt},
      {"red green", std::nullopt},
      {" red", std::nullopt},
      {"red ", std::nullopt},
      {"\tgreen", std::nullopt},
      {"green\n", std::nullopt},
  });
  // Strings keep their spaces and lose one pair of enclosing quotes.
  check_conversions<std::string>({{"a b", "a b"}, {"'a b'", "a b"}, {"", ""}});
}

TEST_F(typed_value_test, rejected_token_message) {
  const std::unique_ptr<po::typed_value<int>> semantic(po::value<int>());
  po::any holder;
  expect_error<po::invalid_option_value>(
      [&] { semantic->parse(holder, {"12x"}, false); }, "invalid option value '12x'",
      [](const po::invalid_option_value& caught) {
        // The caught exception is const, so the option name is set on a copy. The name adds the
        // "in option 'level': " prefix and keeps the rest of the message.
        po::invalid_option_value named = caught;
        named.set_option_name("level");
        EXPECT_STREQ(named.what(), "in option 'level': invalid option value '12x'");
      });
  expect_error<po::validation_error>(
      [&] {
        semantic->parse(holder, {"1", "2"}, false);
      },
      "multiple values not allowed");
  expect_error<po::validation_error>([&] { semantic->parse(holder, {}, false); },
                                     "at least one value required");
  // Fills the holder so that the next call meets an earlier value.
  semantic->parse(holder, {"1"}, false);
  expect_error<po::multiple_occurrences>(
      [&] {
        // These tokens are wrong in three ways: too many, not numbers, and a repeat. The error
        // shows that the repeat is checked first.
        semantic->parse(holder, {"x", "y"}, false);
      },
      "multiple_occurrences");
}

TEST_F(typed_value_test, wide_tokens_for_numbers) {
  const std::unique_ptr<po::typed_value<int, wchar_t>> semantic(po::wvalue<int>());
  po::any holder;
  // The true argument goes with UTF-8 tokens, which a wide semantic converts to wchar_t text
  // before reading the number.
  semantic->parse(holder, {"-12"}, true);
  EXPECT_EQ(std::any_cast<int>(holder), -12);

  // U+0664 U+0662 are Arabic-Indic digits: not ASCII, so not a number here;
  // the classic locale cannot show them in the message.
  po::any rejected;
  expect_error<po::invalid_option_value>(
      [&] { semantic->parse(rejected, {"\xD9\xA4\xD9\xA2"}, true); },
      "invalid option value '<unrepresentable unicode string>'");
  expect_error<po::invalid_option_value>([&] { semantic->parse(rejected, {"4x"}, true); },
                                         "invalid option value '4x'");
  EXPECT_FALSE(rejected.has_value());

  const std::unique_ptr<po::typed_value<std::wstring, wchar_t>> text(po::wvalue<std::wstring>());
  po::any text_holder;
  // The two bytes C3 A9 become the single character U+00E9, and the enclosing quotes are dropped
  // as for narrow strings.
  text->parse(text_holder, {"'caf\xC3\xA9 au lait'"}, true);
  EXPECT_EQ(std::any_cast<std::wstring>(text_holder), L"caf\xE9 au lait");
}

TEST_F(typed_value_test, lists_gather_every_occurrence) {
  std::vector<std::string> paths;
  const std::unique_ptr<po::typed_value<std::vector<std::string>>> include(
      po::value<std::vector<std::string>>(&paths));
  include->set_composing()->set_many_tokens();
  po::any holder;
  include->parse(holder, {"a", "'b c'"}, false);
  // An occurrence without tokens adds nothing to the list and is no error, so "d" follows "b c"
  // directly.
  include->parse(holder, {}, false);
  include->parse(holder, {"d"}, false);
  include->notify(holder);
  EXPECT_EQ(paths, (std::vector<std::string>{"a", "b c", "d"}));

  const std::unique_ptr<po::typed_value<std::vector<int>>> numbers(po::value<std::vector<int>>());
  po::any number_holder;
  numbers->parse(number_holder, {"1", "2"}, false);
  expect_error<po::invalid_option_value>(
      [&] {
        // The "3" is valid but comes before the bad "x". The list must still be {1, 2} afterwards,
        // so a failed occurrence adds none of its tokens.
        numbers->parse(number_holder, {"3", "x", "5"}, false);
      },
      "invalid option value 'x'");
  EXPECT_EQ(std::any_cast<std::vector<int>>(number_holder), (std::vector<int>{1, 2}));

  // A holder with a value of another type is refused as a repeat and not overwritten.
  po::any foreign(std::string("not a list"));
  expect_error<po::multiple_occurrences>([&] { numbers->parse(foreign, {"1"}, false); },
                                         "multiple_occurrences");

  const std::unique_ptr<po::typed_value<std::vector<std::wstring>, wchar_t>> wide(
      po::wvalue<std::vector<std::wstring>>());
  po::any wide_holder;
  wide->parse(wide_holder, {"x"}, true);
  // A second occurrence appends to the wide list just as to a narrow one.
  wide->parse(wide_holder, {"\xC3\xA9"}, true);
  EXPECT_EQ(std::any_cast<std::vector<std::wstring>>(wide_holder),
            (std::vector<std::wstring>{L"x", L"\xE9"}));
}

TEST_F(typed_value_test, typed_value_parses_through_validate) {
  // value<bool> uses the narrow bool validator, so a second occurrence fails.
  const std::unique_ptr<po::typed_value<bool>> semantic(po::value<bool>());
  po::any holder;
  semantic->parse(holder, {"No"}, false);
  EXPECT_FALSE(std::any_cast<bool>(holder));
  expect_error<po::multiple_occurrences>([&] { semantic->parse(holder, {"yes"}, false); },
                                         "multiple_occurrences");
}
