// typed_value: token counts, help name and default, notify, bool_switch, the
// general validator for numbers and stream-readable types, list values,
// delimited lists, optional and map values, and named choices.
#include <gtest/gtest.h>

#include <cstdint>
#include <istream>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "zorvat/argvane/errors.hpp"
#include "zorvat/argvane/value_semantic.hpp"

#include "support/expect_error.hpp"

using argvane_test::expect_error;

namespace po = zorvat::argvane;

namespace shapes {

// A program type read through its own operator>>.
enum class colour { red, green };

// Takes one whitespace-delimited word and sets the result for a known word; for another word the
// result stays untouched and the stream is left failed.
std::istream& operator>>(std::istream& in, colour& result) {
  std::string word;
  in >> word;
  if (word == "red") {
    result = colour::red;
  } else if (word == "green") {
    result = colour::green;
  } else {
    // Reading the word itself succeeds for "blue", so without this failbit the stream would look
    // good and the token would pass as a colour.
    in.setstate(std::ios::failbit);
  }
  return in;
}

std::ostream& operator<<(std::ostream& out, colour value) {
  return out << (value == colour::red ? "red" : "green");
}

// Readable, but a stream cannot write it.
struct label {
  // With no operator<< for the type, a default of this type has no text: name() then shows plain
  // "arg", while apply_default() still hands over the value.
  std::string text;
};

std::istream& operator>>(std::istream& in, label& result) { return in >> result.text; }

// Readable and writable, but writing always fails.
struct broken {};

// Consumes nothing and leaves the stream as it found it; it is here to make the type readable,
// since the test that uses it sets a default and parses no token.
std::istream& operator>>(std::istream& in, broken&) { return in; }

std::ostream& operator<<(std::ostream& out, const broken&) {
  // The failed stream is what turns set_default() into a bad_lexical_cast in
  // unwritable_default_throws_but_is_set.
  out.setstate(std::ios::failbit);
  return out;
}

}  // namespace shapes

namespace {

// po::arg is shared by the whole program and one test reassigns it. GoogleTest builds a fresh
// fixture for each test, so the value is saved before the body runs and put back afterwards, even
// when an assertion has ended the body early.
class typed_value_test : public ::testing::Test {
 protected:
  ~typed_value_test() override { po::arg = saved_arg; }
  std::string saved_arg = po::arg;
};

// A token and the value it gives, or nullopt when it is rejected.
template <class T>
struct conversion_case {
  std::string token;
  std::optional<T> expected;
};

// Parses each token with a fresh value<T>() and checks the result or the
// exact rejection text.
template <class T>
void check_conversions(const std::vector<conversion_case<T>>& cases) {
  for (const conversion_case<T>& row : cases) {
    SCOPED_TRACE("token [" + row.token + "] for " + typeid(T).name());
    // value<T>() returns a raw pointer that the unique_ptr takes over. A new object per row keeps
    // one token from influencing the next.
    const std::unique_ptr<po::typed_value<T>> semantic(po::value<T>());
    // The holder must be new as well: a scalar refuses a second value with multiple_occurrences,
    // which would hide the conversion result of later rows.
    po::any holder;
    if (row.expected) {
      semantic->parse(holder, {row.token}, false);
      // The pointer form of any_cast gives null when the holder is empty or holds another type.
      // ASSERT leaves this function at that point, so the value cast below, which would throw, is
      // not reached and the remaining rows are skipped.
      ASSERT_NE(std::any_cast<T>(&holder), nullptr);
      EXPECT_EQ(std::any_cast<T>(holder), *row.expected);
    } else {
      expect_error<po::invalid_option_value>([&] { semantic->parse(holder, {row.token}, false); },
                                             "invalid option value '" + row.token + "'");
      // A rejected token must not leave a half-made value behind, or a later parse into the same
      // holder would be taken for a second occurrence.
      EXPECT_FALSE(holder.has_value());
    }
  }
}

}  // namespace

TEST_F(typed_value_test, token_counts_follow_the_flags) {
  struct flag_case {
    bool composing;
    bool many_tokens;
    bool no_tokens;
    unsigned min_tokens;
    unsigned max_tokens;
  };
  // The two token flags act on separate ends: no_tokens lowers the minimum to 0, many_tokens
  // raises the maximum to 32000. Alone, no_tokens gives 0 to 0; both together give 0 to 32000, as
  // in the row {false, true, true}. Composing changes neither count, so the last four rows repeat
  // the counts of the first four.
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
      // Setters return the object they were called on, which is what lets other tests chain them.
      // The calls sit inside the expectations, so removing an expectation also removes the
      // setting.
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
  // The text of this default is empty, and name() then drops the whole "(=...)" part instead of
  // showing "arg (=)".
  empty_default->set_default("");
  const std::unique_ptr<po::typed_value<std::vector<std::string>>> paths(
      po::value<std::vector<std::string>>());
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
  // The placeholder word is looked up when name() runs, not when the value is made: both objects
  // were built while it was still "arg", yet they now show "n".
  po::arg = "n";
  EXPECT_EQ(level->name(), "n (=5)");
  EXPECT_EQ(plain->name(), "n");
}

// int8_t and uint8_t are signed and unsigned char: a stream writes them as
// characters, but their tokens are read as numbers, so help shows numbers.
// A plain char stays a character.
TEST_F(typed_value_test, small_integer_defaults_are_shown_as_numbers) {
  // The parameter is taken by value, so decltype(value) is the plain type without const or
  // reference, and the same lambda serves scalars and vectors.
  const auto name_with_default = [](auto value) {
    using value_type = decltype(value);
    const std::unique_ptr<po::typed_value<value_type>> semantic(po::value<value_type>());
    semantic->set_default(value);
    return semantic->name();
  };
  EXPECT_EQ(name_with_default(std::int8_t{5}), "arg (=5)");
  EXPECT_EQ(name_with_default(std::int8_t{-128}), "arg (=-128)");
  // Written to a stream as a character, 65 would come out as the letter A, so this row tells the
  // two ways of writing apart.
  EXPECT_EQ(name_with_default(std::uint8_t{65}), "arg (=65)");
  EXPECT_EQ(name_with_default(std::uint8_t{0}), "arg (=0)");
  // The number form has to reach list elements too, not just a value that is itself a small
  // integer.
  EXPECT_EQ(name_with_default(std::vector<std::uint8_t>{1, 200}), "arg (=1,200)");
  EXPECT_EQ(name_with_default('x'), "arg (=x)");
}

TEST_F(typed_value_test, apply_default_copies_the_default) {
  const std::unique_ptr<po::typed_value<int>> semantic(po::value<int>());
  po::any holder;
  // Without a default the call returns false and leaves the holder empty, which is how a caller
  // tells "absent" from "defaulted".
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
  // The exception comes from making the help text, not from storing the value. A caller that
  // catches it holds an object whose default is set: apply_default() still succeeds and name()
  // shows no default text.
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
  // The callback records its argument and then the variable. If it ran before the variable was
  // written, the second entry would be 0 and the list {9, 0} instead of {9, 9}.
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
  // The held type has to match exactly; the string "9" is not converted to an int on the way out.
  semantic->notify(po::any(std::string("9")));
  EXPECT_EQ(variable, 9);
  EXPECT_EQ(seen.size(), 2u);

  // No variable and no callback: nothing to do.
  const std::unique_ptr<po::typed_value<int>> bare(po::value<int>());
  EXPECT_NO_THROW(bare->notify(po::any(1)));
}

TEST_F(typed_value_test, bool_switch_is_false_unless_given) {
  // The switch carries a default of false from the start, and a bool is written to a stream as 0
  // or 1, hence "(=0)" in the name.
  const std::unique_ptr<po::typed_value<bool>> plain(po::bool_switch());
  EXPECT_EQ(plain->min_tokens(), 0u);
  EXPECT_EQ(plain->max_tokens(), 0u);
  EXPECT_FALSE(plain->is_composing());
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
    // Starts as the opposite of the expected result, so the row can pass only if notify() really
    // writes the variable.
    bool variable = !row.expected;
    const std::unique_ptr<po::typed_value<bool>> semantic(po::bool_switch(&variable));
    po::any holder;
    // A present option goes through parse() and an absent one through apply_default(); both paths
    // end in the same notify().
    if (row.tokens) {
      // An empty token list means true. The rows with "off" and "yes" hand over one token although
      // max_tokens() is 0, so parse() itself does not enforce that count.
      semantic->parse(holder, *row.tokens, false);
    } else {
      EXPECT_TRUE(semantic->apply_default(holder));
    }
    semantic->notify(holder);
    EXPECT_EQ(variable, row.expected);
  }

  po::any given;
  plain->parse(given, {}, false);
  // The first parse already put a value in the holder, so giving the switch twice is an error even
  // though both would mean true.
  expect_error<po::multiple_occurrences>([&] { plain->parse(given, {}, false); },
                                         "multiple_occurrences");
}

TEST_F(typed_value_test, integers_must_be_whole_tokens_in_range) {
  // Digits are read as decimal, so "007" is 7 and "0x10" is refused. One sign at most may stand in
  // front and needs a digit after it, and nothing may surround the number. 2147483647 is the
  // largest 32-bit int; one more is refused, not wrapped.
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
  // The range is that of the target type. Cutting 70000 down to 16 bits would give 4464, so a
  // conversion through a wider type without a range check would show up here.
  check_conversions<short>({{"-32768", -32768}, {"70000", std::nullopt}, {"-32769", std::nullopt}});
  // A minus sign is refused whatever follows it, even in "-0". The standard stream and strtoul
  // conversions would instead turn "-1" into the largest unsigned value.
  check_conversions<unsigned>({
      {"4294967295", 4294967295u},
      {"+1", 1u},
      {"-1", std::nullopt},
      {"-0", std::nullopt},
      {"4294967296", std::nullopt},
  });
  // The lowest value is spelled as a subtraction because 9223372036854775808 does not fit in a
  // long long, and the minus sign is applied only after the literal has been read.
  check_conversions<long long>({{"-9223372036854775808", -9223372036854775807LL - 1},
                                {"9223372036854775808", std::nullopt}});
  // Unsigned char is read as a number, so a three-digit token is fine and 256 is out of range,
  // unlike plain char below, which takes exactly one character.
  check_conversions<unsigned char>({{"255", 255}, {"256", std::nullopt}});
}

TEST_F(typed_value_test, floating_point_and_stream_types) {
  // The accepted values have exact binary forms, so comparing with == is sound. "1e400" is well
  // formed but beyond the range of double (about 1.8e308), and must be rejected instead of
  // becoming infinity.
  check_conversions<double>({
      {"1.5", 1.5},
      {"-2e3", -2000.0},
      {".25", 0.25},
      {"1,5", std::nullopt},
      {"1e400", std::nullopt},
      {"abc", std::nullopt},
      {"", std::nullopt},
  });
  // 1e39 would fit a double but exceeds the largest float, about 3.4e38, so the limit checked is
  // that of float.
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
  // In "red green" and "red " the operator reads a valid first word; the token is refused because
  // something is left over. The reader alone therefore does not decide whether a token is
  // accepted.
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
        // The caught error is const, so the name is set on a copy; what() then puts the option
        // name in front of the same message.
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
  // This succeeds only because the failed parses above left the holder empty; a leftover value
  // would raise multiple_occurrences here.
  semantic->parse(holder, {"1"}, false);
  // Both faults are present, a filled holder and two tokens. The error shows that the earlier
  // occurrence is checked before the tokens are counted or converted.
  expect_error<po::multiple_occurrences>(
      [&] {
        semantic->parse(holder, {"x", "y"}, false);
      },
      "multiple_occurrences");
}

TEST_F(typed_value_test, wide_tokens_for_numbers) {
  const std::unique_ptr<po::typed_value<int, wchar_t>> semantic(po::wvalue<int>());
  po::any holder;
  // The tokens arrive as narrow strings in UTF-8; the last argument true says so, and they are
  // widened before conversion.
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
  // The two bytes C3 A9 become the single character U+00E9, and the enclosing quotes are removed
  // from wide text as well. A hex escape swallows all hex digits after it, so the space behind it
  // matters when editing this literal.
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
  // An occurrence without tokens adds nothing to a list and is no error, whereas the scalar in
  // rejected_token_message demands one value.
  include->parse(holder, {}, false);
  include->parse(holder, {"d"}, false);
  include->notify(holder);
  EXPECT_EQ(paths, (std::vector<std::string>{"a", "b c", "d"}));

  const std::unique_ptr<po::typed_value<std::vector<int>>> numbers(po::value<std::vector<int>>());
  po::any number_holder;
  numbers->parse(number_holder, {"1", "2"}, false);
  // 3 converts before "x" fails, yet the list stays {1, 2}: the tokens of one occurrence are taken
  // together or not at all.
  expect_error<po::invalid_option_value>(
      [&] {
        numbers->parse(number_holder, {"3", "x", "5"}, false);
      },
      "invalid option value 'x'");
  EXPECT_EQ(std::any_cast<std::vector<int>>(number_holder), (std::vector<int>{1, 2}));

  // A holder with a value of another type is neither overwritten nor appended to; it counts as
  // already given.
  po::any foreign(std::string("not a list"));
  expect_error<po::multiple_occurrences>([&] { numbers->parse(foreign, {"1"}, false); },
                                         "multiple_occurrences");

  const std::unique_ptr<po::typed_value<std::vector<std::wstring>, wchar_t>> wide(
      po::wvalue<std::vector<std::wstring>>());
  po::any wide_holder;
  wide->parse(wide_holder, {"x"}, true);
  wide->parse(wide_holder, {"\xC3\xA9"}, true);
  EXPECT_EQ(std::any_cast<std::vector<std::wstring>>(wide_holder),
            (std::vector<std::wstring>{L"x", L"\xE9"}));
}

TEST_F(typed_value_test, typed_value_parses_through_validate) {
  // value<bool> uses the narrow bool validator, so a second occurrence fails.
  const std::unique_ptr<po::typed_value<bool>> semantic(po::value<bool>());
  po::any holder;
  // The capital letter shows that the words for a bool are matched without regard to case, unlike
  // the named choices further down.
  semantic->parse(holder, {"No"}, false);
  EXPECT_FALSE(std::any_cast<bool>(holder));
  expect_error<po::multiple_occurrences>([&] { semantic->parse(holder, {"yes"}, false); },
                                         "multiple_occurrences");
}

namespace {

// The type has no stream operators, so its values can be read and shown only through the names
// paired with them.
enum class speed { fast, slow, medium };

// Two gaps are needed by the tests: speed::fast has two names, so writing must pick the first,
// "fast", and speed::medium has none, so "medium" is rejected and that value cannot be written.
const std::vector<std::pair<std::string, speed>> speed_names = {
    {"fast", speed::fast}, {"slow", speed::slow}, {"quick", speed::fast}};

// Parses the tokens of each occurrence in turn; "" when all are accepted,
// else the type and text of the error.
template <class T, class charT>
std::string parse_occurrences(const po::typed_value<T, charT>& semantic, po::any& holder,
                              const std::vector<std::vector<std::string>>& occurrences) {
  try {
    // Parsing stops at the first failing occurrence. What earlier occurrences put in the holder
    // stays there, which the callers compare afterwards.
    for (const std::vector<std::string>& tokens : occurrences)
      semantic.parse(holder, tokens, false);
  } catch (const po::error& failure) {
    // typeid on the caught reference gives the dynamic type, so the comparison is exact and a
    // derived error is not reported as its base. Whatever matches neither type gets "error: ", as
    // multiple_occurrences does.
    return std::string(typeid(failure) == typeid(po::invalid_option_value)
                           ? "invalid_option_value: "
                       : typeid(failure) == typeid(po::validation_error) ? "validation_error: "
                                                                         : "error: ") +
           failure.what();
  }
  return "";
}

}  // namespace

// A list with a delimiter splits every token before converting its pieces;
// an empty piece is an empty element, and each piece is checked on its own.
TEST_F(typed_value_test, a_delimiter_splits_every_token_of_a_list) {
  using strings = std::vector<std::string>;
  struct delimiter_case {
    std::vector<std::vector<std::string>> occurrences;
    strings expected;
    std::string error;
  };
  // Splitting comes before quote removal: "'x,y'" becomes the pieces 'x and y', and neither has a
  // pair of quotes to lose. An empty token yields one empty element, not an empty list, and a
  // trailing comma adds an empty element at the end.
  const std::vector<delimiter_case> cases{
      {{{"a,b"}}, {"a", "b"}, ""},
      {{{"a,,b"}}, {"a", "", "b"}, ""},
      {{{""}}, {""}, ""},
      {{{"a,"}}, {"a", ""}, ""},
      {{{"a,b"}, {"c"}}, {"a", "b", "c"}, ""},
      {{{"a,b", "c,d"}}, {"a", "b", "c", "d"}, ""},
      {{{"'x,y'"}}, {"'x", "y'"}, ""},
      {{{"a;b"}}, {"a;b"}, ""},
  };
  for (const delimiter_case& row : cases) {
    SCOPED_TRACE(row.occurrences.front().front());
    const std::unique_ptr<po::typed_value<strings>> semantic(po::value<strings>());
    semantic->set_delimiter(',')->set_many_tokens();
    EXPECT_FALSE(semantic->joins_occurrences(false));
    po::any holder;
    EXPECT_EQ(parse_occurrences(*semantic, holder, row.occurrences), row.error);
    EXPECT_EQ(std::any_cast<strings>(holder), row.expected);
  }

  // Numbers and choices see the pieces; a rejected piece leaves the list as
  // it was.
  const std::unique_ptr<po::typed_value<std::vector<int>>> numbers(po::value<std::vector<int>>());
  // The choices are given as single elements, not as lists, and are compared with each piece after
  // conversion.
  numbers->set_delimiter(':')->choices({1, 2, 3});
  po::any holder;
  EXPECT_EQ(parse_occurrences(*numbers, holder, {{"1:2"}}), "");
  EXPECT_EQ(parse_occurrences(*numbers, holder, {{"3:x"}}),
            "invalid_option_value: invalid option value 'x'");
  // 4 is a readable number outside the choices, so the error is a validation_error with the list
  // of choices, while "x" above fails in conversion. In both calls the leading 3 is acceptable but
  // is not kept.
  EXPECT_EQ(parse_occurrences(*numbers, holder, {{"3:4"}}),
            "validation_error: invalid option value '4' (expected one of: 1, 2, 3)");
  EXPECT_EQ(std::any_cast<std::vector<int>>(holder), (std::vector<int>{1, 2}));

  // Wide tokens are split at the same character.
  const std::unique_ptr<po::typed_value<std::vector<std::wstring>, wchar_t>> wide(
      po::wvalue<std::vector<std::wstring>>());
  wide->set_delimiter(',');
  po::any wide_holder;
  wide->parse(wide_holder, {"\xC3\xA9,x"}, true);
  EXPECT_EQ(std::any_cast<std::vector<std::wstring>>(wide_holder),
            (std::vector<std::wstring>{L"\xE9", L"x"}));
}

// An optional holds the value once given, and nothing else changes: the
// same errors, the same default, choices and range about the value.
TEST_F(typed_value_test, an_optional_holds_its_value_once_given) {
  std::optional<int> level;
  // The type is deduced from the pointer, so this is a typed_value<std::optional<int>> that writes
  // to level on notify().
  const std::unique_ptr<po::typed_value<std::optional<int>>> semantic(po::value(&level));
  semantic->range(1, 5);
  EXPECT_EQ(semantic->name(), "arg");
  po::any holder;
  // With no default the holder stays empty, and an option that was not given leaves the variable
  // at nullopt.
  EXPECT_FALSE(semantic->apply_default(holder));
  EXPECT_EQ(parse_occurrences(*semantic, holder, {{"3"}}), "");
  semantic->notify(holder);
  EXPECT_EQ(level, 3);
  EXPECT_EQ(parse_occurrences(*semantic, holder, {{"4"}}), "error: multiple_occurrences");

  struct rejected_case {
    std::string token;
    std::string error;
  };
  // An empty token is a failed int, not a way to ask for nullopt; "7" converts but falls outside
  // the range set above.
  const std::vector<rejected_case> rejected{
      {"x", "invalid_option_value: invalid option value 'x'"},
      {"", "invalid_option_value: invalid option value ''"},
      {"7", "validation_error: value 7 out of range [1, 5]"},
  };
  for (const rejected_case& row : rejected) {
    SCOPED_TRACE(row.token);
    po::any empty;
    EXPECT_EQ(parse_occurrences(*semantic, empty, {{row.token}}), row.error);
    EXPECT_FALSE(empty.has_value());
  }

  semantic->set_default(2);
  EXPECT_EQ(semantic->name(), "arg (=2)");
  po::any defaulted;
  EXPECT_TRUE(semantic->apply_default(defaulted));
  // The holder contains an optional<int>, not a bare int, although set_default() was given 2; a
  // cast to int would throw.
  EXPECT_EQ(std::any_cast<std::optional<int>>(defaulted), 2);

  const std::unique_ptr<po::typed_value<std::optional<std::string>>> text(
      po::value<std::optional<std::string>>());
  po::any text_holder;
  text->parse(text_holder, {"'a b'"}, false);
  EXPECT_EQ(std::any_cast<std::optional<std::string>>(text_holder), "a b");
  std::vector<std::string> written;
  // The text is that of the value inside the optional, without the quotes that parsing removed.
  EXPECT_TRUE(text->write_texts(text_holder, written));
  EXPECT_EQ(written, std::vector<std::string>{"a b"});
}

// Every KEY=VALUE token is one entry, split at its first '='; a repeated key
// keeps its last value, and a rejected token leaves the map as it was.
TEST_F(typed_value_test, a_map_gathers_key_value_entries) {
  using text_map = std::map<std::string, std::string>;
  struct map_case {
    std::vector<std::vector<std::string>> occurrences;
    text_map expected;
    std::string error;
  };
  const std::string expected_form = "invalid_option_value: invalid option value '";
  // In "name=x=y" the key is name and the value x=y, since later equals signs belong to the value.
  // Quotes are removed from the value after the split. In the last row "b=2" is valid, but the
  // empty key in "=3" rejects the whole occurrence, so the map keeps a alone.
  const std::vector<map_case> cases{
      {{{"a=1"}}, {{"a", "1"}}, ""},
      {{{"a=1", "b=2"}}, {{"a", "1"}, {"b", "2"}}, ""},
      {{{"a=1"}, {"a=2"}}, {{"a", "2"}}, ""},
      {{{"name=x=y"}}, {{"name", "x=y"}}, ""},
      {{{"empty="}}, {{"empty", ""}}, ""},
      {{{"q='a b'"}}, {{"q", "a b"}}, ""},
      {{{"a=1"}, {"novalue"}}, {{"a", "1"}}, expected_form + "novalue' (expected KEY=VALUE)"},
      {{{"a=1"}, {"b=2", "=3"}}, {{"a", "1"}}, expected_form + "=3' (expected KEY=VALUE)"},
  };
  for (const map_case& row : cases) {
    SCOPED_TRACE(row.occurrences.back().back());
    const std::unique_ptr<po::typed_value<text_map>> semantic(po::value<text_map>());
    semantic->set_many_tokens();
    po::any holder;
    EXPECT_EQ(parse_occurrences(*semantic, holder, row.occurrences), row.error);
    EXPECT_EQ(std::any_cast<text_map>(holder), row.expected);
  }

  // Values are converted; a delimiter splits the entries of one token.
  std::map<std::string, int> sizes;
  const std::unique_ptr<po::typed_value<std::map<std::string, int>>> numbers(po::value(&sizes));
  // The range applies to the mapped numbers, not to the keys or the entry count, so "a=10" fails
  // while "a=1,b=2" passes.
  numbers->set_delimiter(',')->range(0, 9);
  po::any holder;
  EXPECT_EQ(parse_occurrences(*numbers, holder, {{"a=1,b=2"}}), "");
  // Once the entry has been split, a failed conversion reports just the value, "x", not the whole
  // token "c=x".
  EXPECT_EQ(parse_occurrences(*numbers, holder, {{"c=x"}}),
            "invalid_option_value: invalid option value 'x'");
  EXPECT_EQ(parse_occurrences(*numbers, holder, {{"a=10"}}),
            "validation_error: value 10 out of range [0, 9]");
  numbers->notify(holder);
  EXPECT_EQ(sizes, (std::map<std::string, int>{{"a", 1}, {"b", 2}}));

  numbers->set_default({{"x", 1}, {"y", 2}});
  // The first equals sign belongs to the default marker; after it come the entries in key order,
  // joined with commas.
  EXPECT_EQ(numbers->name(), "arg (=x=1,y=2)");
  std::vector<std::string> written;
  // One text per entry in KEY=VALUE form, in the order of the map. The holder still has the parsed
  // entries, since setting a default did not touch it.
  EXPECT_TRUE(numbers->write_texts(holder, written));
  EXPECT_EQ(written, (std::vector<std::string>{"a=1", "b=2"}));
}

// Named choices read a name into the value paired with it (the element of a
// list, the value of an optional), reject other tokens as choices() does,
// and show and write values by their first name.
TEST_F(typed_value_test, named_choices_read_names_into_their_values) {
  // Starts at the value that has no name, so a result of fast can only come from notify().
  speed chosen = speed::medium;
  const std::unique_ptr<po::typed_value<speed>> scalar(po::value(&chosen));
  scalar->choices(speed_names)->set_default(speed::slow);
  EXPECT_EQ(scalar->name(), "{fast|slow|quick} (=slow)");
  po::any holder;
  // "quick" and "fast" lead to the same value, and the spelling used is not remembered: writing it
  // back below gives "fast".
  EXPECT_EQ(parse_occurrences(*scalar, holder, {{"quick"}}), "");
  scalar->notify(holder);
  EXPECT_EQ(chosen, speed::fast);
  std::vector<std::string> written;
  EXPECT_TRUE(scalar->write_texts(holder, written));
  EXPECT_EQ(written, std::vector<std::string>{"fast"});

  struct rejected_case {
    std::vector<std::vector<std::string>> occurrences;
    std::string error;
  };
  // Names are matched with case, so "Fast" is refused. A second occurrence and a second token are
  // still refused as for other scalars, even when all the names are known.
  const std::vector<rejected_case> rejected{
      {{{"medium"}},
       "validation_error: invalid option value 'medium' (expected one of: fast, "
       "slow, quick)"},
      {{{"Fast"}},
       "validation_error: invalid option value 'Fast' (expected one of: fast, slow, "
       "quick)"},
      {{{"fast"}, {"slow"}}, "error: multiple_occurrences"},
      {{{"fast", "slow"}}, "validation_error: multiple values not allowed"},
  };
  for (const rejected_case& row : rejected) {
    SCOPED_TRACE(row.occurrences.back().back());
    po::any fresh;
    EXPECT_EQ(parse_occurrences(*scalar, fresh, row.occurrences), row.error);
  }
  // The same text as choices() of values gives.
  const std::unique_ptr<po::typed_value<std::string>> plain(po::value<std::string>());
  plain->choices({"fast", "slow", "quick"});
  po::any plain_holder;
  EXPECT_EQ(parse_occurrences(*plain, plain_holder, {{"medium"}}), rejected[0].error);

  const std::unique_ptr<po::typed_value<std::vector<speed>>> list(po::value<std::vector<speed>>());
  list->choices(speed_names)->set_delimiter(',')->set_default({speed::fast, speed::slow});
  EXPECT_EQ(list->name(), "{fast|slow|quick} (=fast,slow)");
  po::any list_holder;
  EXPECT_EQ(parse_occurrences(*list, list_holder, {{"slow,quick"}, {"fast"}}), "");
  // "slow" is a valid piece of this token but is not added, so the list below still has the three
  // elements from the two occurrences before.
  EXPECT_EQ(parse_occurrences(*list, list_holder, {{"slow,medium"}}),
            "validation_error: invalid option value 'medium' (expected one of: fast, slow, quick)");
  EXPECT_EQ(std::any_cast<std::vector<speed>>(list_holder),
            (std::vector<speed>{speed::slow, speed::fast, speed::fast}));
  // The vector is reused, so it is emptied first to keep the text written for the scalar out of
  // the comparison.
  written.clear();
  EXPECT_TRUE(list->write_texts(list_holder, written));
  EXPECT_EQ(written, (std::vector<std::string>{"slow", "fast", "fast"}));

  const std::unique_ptr<po::typed_value<std::optional<speed>>> optional(
      po::value<std::optional<speed>>());
  optional->choices(speed_names)->implicit_value(speed::slow);
  // With an implicit value the token becomes optional: the choices move into brackets after an
  // equals sign, and "alone" names the value meant when none is given.
  EXPECT_EQ(optional->name(), "[={fast|slow|quick}] (alone: slow)");
  po::any optional_holder;
  EXPECT_EQ(parse_occurrences(*optional, optional_holder, {{"fast"}}), "");
  EXPECT_EQ(std::any_cast<std::optional<speed>>(optional_holder), speed::fast);

  // A value without a name cannot be written; without names an enum that no
  // validator reads takes no token.
  written.clear();
  // write_texts() reports the missing name by returning false instead of throwing, so callers have
  // to check the result.
  EXPECT_FALSE(scalar->write_texts(po::any(speed::medium), written));
  const std::unique_ptr<po::typed_value<speed>> unnamed(po::value<speed>());
  po::any unnamed_holder;
  // Without names the token fails as a conversion, an invalid_option_value with no list of
  // choices, not as a validation_error.
  EXPECT_EQ(parse_occurrences(*unnamed, unnamed_holder, {{"fast"}}),
            "invalid_option_value: invalid option value 'fast'");
}
