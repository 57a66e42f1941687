// The library's validators: booleans and strings, narrow and wide, and the
// two checks they share (first occurrence, single token).
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "zorvat/argvane/errors.hpp"
#include "zorvat/argvane/value_semantic.hpp"

#include "support/expect_error.hpp"

using argvane_test::expect_error;

namespace po = zorvat::argvane;

namespace {

// ASCII text as a wide string.
std::wstring widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// Converts token by token and keeps order and count, so an empty list stays empty and the wide
// validators face the same token count as the narrow ones.
std::vector<std::wstring> widen(const std::vector<std::string>& tokens) {
  std::vector<std::wstring> wide;
  wide.reserve(tokens.size());
  for (const std::string& token : tokens) wide.push_back(widen(token));
  return wide;
}

// Runs one validator on a fresh holder and returns what it stored. The null T* carries no data;
// its type alone picks the overload, while charT is deduced from the tokens, so the same T can be
// read from narrow or wide ones. As the holder starts empty, the first-occurrence check cannot be
// what fails here.
template <class T, class charT>
T validated(const std::vector<std::basic_string<charT>>& tokens) {
  po::any holder;
  po::validate(holder, tokens, static_cast<T*>(nullptr), 0);
  // The pointer form gives null unless the held type is exactly T, so a wrong type is recorded as
  // a failure before the next line throws std::bad_any_cast. ASSERT_NE would not compile here,
  // because it returns without a value.
  EXPECT_NE(std::any_cast<T>(&holder), nullptr);
  return std::any_cast<T>(holder);
}

}  // namespace

TEST(validators_test, boolean_words_in_any_case) {
  struct bool_case {
    std::vector<std::string> tokens;
    bool expected;
  };
  // An empty token list and a single empty token both read as true; the remaining rows mix upper
  // and lower case to show that words are compared after folding.
  const std::vector<bool_case> cases{
      {{}, true},       {{""}, true},     {{"On"}, true},  {{"YES"}, true}, {{"1"}, true},
      {{"True"}, true}, {{"OFF"}, false}, {{"No"}, false}, {{"0"}, false},  {{"FALSE"}, false},
  };
  for (const bool_case& row : cases) {
    // front() is undefined on an empty vector, so the row without tokens needs its own label.
    SCOPED_TRACE(row.tokens.empty() ? "no token" : "'" + row.tokens.front() + "'");
    EXPECT_EQ(validated<bool>(row.tokens), row.expected);
    EXPECT_EQ(validated<bool>(widen(row.tokens)), row.expected);
  }
}

TEST(validators_test, unknown_boolean_word) {
  // One holder serves all three calls. That works only while a refused word leaves it empty: a
  // stored value would turn the next call into multiple_occurrences.
  po::any holder;
  expect_error<po::validation_error>(
      [&] {
        // The narrow message quotes the word after folding, so "Maybe" comes back as 'maybe'. The
        // wide message below does not include the word.
        po::validate(holder, std::vector<std::string>{"Maybe"}, static_cast<bool*>(nullptr), 0);
      },
      "'maybe' doesn't look like a bool value.");
  expect_error<po::validation_error>(
      [&] {
        po::validate(holder, std::vector<std::wstring>{L"Maybe"}, static_cast<bool*>(nullptr), 0);
      },
      "invalid bool value");
  // A character beyond one byte is not folded, so a dotted capital I is no "i".
  expect_error<po::validation_error>(
      [&] {
        po::validate(holder, std::vector<std::wstring>{L"\x0130"}, static_cast<bool*>(nullptr), 0);
      },
      "invalid bool value");
  EXPECT_FALSE(holder.has_value());
}

TEST(validators_test, string_quotes_are_stripped_once) {
  struct quote_case {
    std::string token;
    std::string expected;
  };
  // One pair is removed when the token starts and ends with the same quote character: ''x'' keeps
  // its inner pair, while 'abc" has different ends and stays whole. A lone quote counts as its own
  // pair and gives an empty string. Spaces inside the quotes are kept.
  const std::vector<quote_case> cases{
      {"abc", "abc"},       {"'abc'", "abc"}, {"\"abc\"", "abc"}, {"'abc\"", "'abc\""},
      {"''x''", "'x'"},     {"'", ""},        {"\"", ""},         {"", ""},
      {"' a b '", " a b "}, {"a'", "a'"},     {"'a", "'a"},       {"''", ""},
  };
  for (const quote_case& row : cases) {
    SCOPED_TRACE("token [" + row.token + "]");
    EXPECT_EQ(validated<std::string>(std::vector<std::string>{row.token}), row.expected);
    EXPECT_EQ(validated<std::wstring>(std::vector<std::wstring>{widen(row.token)}),
              widen(row.expected));
  }
}

// Every validator checks for an earlier value first, then the token count.
TEST(validators_test, repeat_is_reported_before_token_problems) {
  struct validator_case {
    const char* what;
    // A plain function pointer is enough because the lambdas below capture nothing. The shared
    // signature hides the token width and the target type, so one loop can drive all four
    // validators.
    void (*run)(po::any&, const std::vector<std::string>&);
  };
  const std::vector<validator_case> validators{
      {"bool",
       [](po::any& holder, const std::vector<std::string>& tokens) {
         po::validate(holder, tokens, static_cast<bool*>(nullptr), 0);
       }},
      {"wide bool",
       [](po::any& holder, const std::vector<std::string>& tokens) {
         po::validate(holder, widen(tokens), static_cast<bool*>(nullptr), 0);
       }},
      {"string",
       [](po::any& holder, const std::vector<std::string>& tokens) {
         po::validate(holder, tokens, static_cast<std::string*>(nullptr), 0);
       }},
      {"wide string",
       [](po::any& holder, const std::vector<std::string>& tokens) {
         po::validate(holder, widen(tokens), static_cast<std::wstring*>(nullptr), 0);
       }},
  };
  for (const validator_case& validator : validators) {
    SCOPED_TRACE(validator.what);
    // An int is a type none of these validators stores, so this shows that the check asks whether
    // a value is present, not what type it has. The 42 must also survive the refused call.
    po::any held(42);
    expect_error<po::multiple_occurrences>(
        [&] {
          // Two tokens on a filled holder break both rules at once, so the error that arrives
          // tells which check ran first.
          validator.run(held, {"a", "b"});
        },
        "multiple_occurrences");
    EXPECT_EQ(std::any_cast<int>(held), 42);

    po::any empty;
    expect_error<po::validation_error>(
        [&] {
          // Both tokens are valid boolean words, which leaves their number as the only reason for
          // the bool rows to fail.
          validator.run(empty, {"1", "0"});
        },
        "multiple values not allowed");
    EXPECT_FALSE(empty.has_value());
  }
}

// Unlike the bool validators, which read an empty list as true, the string validators have no
// value to fall back on and refuse it.
TEST(validators_test, strings_need_a_token) {
  po::any holder;
  expect_error<po::validation_error>(
      [&] {
        po::validate(holder, std::vector<std::string>{}, static_cast<std::string*>(nullptr), 0);
      },
      "at least one value required");
  expect_error<po::validation_error>(
      [&] {
        po::validate(holder, std::vector<std::wstring>{}, static_cast<std::wstring*>(nullptr), 0);
      },
      "at least one value required");
  EXPECT_FALSE(holder.has_value());
}

TEST(validators_test, option_name_is_added_to_the_message) {
  po::any holder;
  expect_error<po::validation_error>(
      [&] {
        po::validate(holder, std::vector<std::string>{"1", "2"}, static_cast<bool*>(nullptr), 0);
      },
      "multiple values not allowed",
      [](const po::validation_error& caught) {
        // The caught error is const, so the name is set on a copy. Naming it puts "in option
        // 'level': " in front of the unchanged message.
        po::validation_error named = caught;
        named.set_option_name("level");
        EXPECT_STREQ(named.what(), "in option 'level': multiple values not allowed");
      });
}

TEST(validators_test, get_single_string) {
  const std::vector<std::string> one{"x"};
  // Comparing addresses shows that the result is the vector's own element and not a copy, so it is
  // valid only as long as the vector lives.
  EXPECT_EQ(&po::validators::get_single_string(one), &one.front());
  const std::vector<std::wstring> wide_one{L"x"};
  EXPECT_EQ(&po::validators::get_single_string(wide_one, true), &wide_one.front());

  // The empty result is one lasting string per character type.
  const std::string& empty = po::validators::get_single_string(std::vector<std::string>{}, true);
  // The temporary vector passed above is already destroyed here. The reference can still be read
  // because it does not point into that vector.
  EXPECT_EQ(empty, "");
  EXPECT_EQ(&po::validators::get_single_string(std::vector<std::string>{}, true), &empty);
  const std::wstring& wide_empty =
      po::validators::get_single_string(std::vector<std::wstring>{}, true);
  EXPECT_EQ(wide_empty, L"");
  EXPECT_EQ(&po::validators::get_single_string(std::vector<std::wstring>{}, true), &wide_empty);

  expect_error<po::validation_error>(
      [] { po::validators::get_single_string(std::vector<std::string>{}, false); },
      "at least one value required");
  expect_error<po::validation_error>(
      [] {
        // Allowing an empty list does not lift the upper limit: two tokens fail even with true.
        po::validators::get_single_string(std::vector<std::wstring>{L"a", L"b"}, true);
      },
      "multiple values not allowed");
}

// The narrow and wide instances, named with their template argument, are the
// functions the calls without one reach: one lasting empty string each.
TEST(validators_test, get_single_string_with_an_explicit_character_type) {
  const std::vector<std::string> one{"x"};
  EXPECT_EQ(&po::validators::get_single_string<char>(one, false), &one.front());
  const std::vector<std::wstring> wide_one{L"x"};
  EXPECT_EQ(&po::validators::get_single_string<wchar_t>(wide_one), &wide_one.front());

  // Bare braces give the compiler nothing to deduce a character type from; the explicit argument
  // is what makes {} a vector of narrow strings.
  const std::string& empty = po::validators::get_single_string<char>({}, true);
  EXPECT_EQ(&po::validators::get_single_string(std::vector<std::string>{}, true), &empty);
  const std::wstring& wide_empty = po::validators::get_single_string<wchar_t>({}, true);
  EXPECT_EQ(&po::validators::get_single_string(std::vector<std::wstring>{}, true), &wide_empty);

  expect_error<po::validation_error>(
      [] {
        po::validators::get_single_string<char>({"a", "b"});
      },
      "multiple values not allowed");
  // With the second argument left out, an empty list is refused, just as when false is passed.
  expect_error<po::validation_error>([] { po::validators::get_single_string<wchar_t>({}); },
                                     "at least one value required");
}

TEST(validators_test, check_first_occurrence) {
  EXPECT_NO_THROW(po::validators::check_first_occurrence(po::any()));
  // An empty string inside the any still counts as an earlier value, since only presence matters
  // and not content.
  expect_error<po::multiple_occurrences>(
      [] { po::validators::check_first_occurrence(po::any(std::string())); },
      "multiple_occurrences");
}
