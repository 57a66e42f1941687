// Tests of the wide parse result built from a narrow one: tokens decoded
// from UTF-8, keys, positions and flags carried over, the narrow original
// kept whole, and a token that is not UTF-8.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "zorvat/argvane.hpp"

#include "support/expect_error.hpp"

namespace zorvat::argvane {
namespace {

// Strings and tokens are taken by value and moved into the record. Fields not named here, such as
// the origin, keep their defaults.
option make_record(std::string key, int position, std::vector<std::string> tokens,
                   bool unregistered) {
  option record;
  record.option_key = std::move(key);
  record.position = position;
  record.value_tokens = std::move(tokens);
  record.is_unregistered = unregistered;
  return record;
}

TEST(parsed_options_test, empty_narrow_result_gives_empty_wide_result) {
  const options_description declared;
  // The braces matter: with parentheses, the line would declare a function that takes a reference
  // parameter called declared, and no object would be built.
  const wparsed_options wide{parsed_options(&declared)};
  EXPECT_TRUE(wide.records.empty());
  EXPECT_TRUE(wide.utf8_copy.records.empty());
  // Both results point at the caller's description instead of holding a copy, so it has to outlive
  // them.
  EXPECT_EQ(wide.source_description, &declared);
  EXPECT_EQ(wide.utf8_copy.source_description, &declared);
}

struct conversion_case {
  std::string label;
  option narrow;
  std::vector<std::wstring> wide_tokens;
};

TEST(parsed_options_test, wide_records_decode_tokens_and_keep_the_rest) {
  // Tokens are decoded: the two bytes C3 A9 become the single character E9, and the three bytes E2
  // 82 AC become 20AC. Keys are not decoded, so the key ending in the stray byte FF must pass
  // through without an error.
  const std::vector<conversion_case> cases = {
      {"UTF-8 token", make_record("level", -1, {"3", "\xC3\xA9"}, false), {L"3", L"\xE9"}},
      {"positional", make_record("input", 2, {"a.txt"}, false), {L"a.txt"}},
      {"unnamed positional", make_record("", 0, {"x"}, false), {L"x"}},
      {"non-ASCII key bytes", make_record("k\xC3\xA9y\xFF", -1, {}, false), {}},
      {"unregistered", make_record("--odd", -1, {"\xE2\x82\xAC", ""}, true), {L"\x20AC", L""}},
  };
  const options_description declared;
  parsed_options narrow(&declared);
  for (const conversion_case& current : cases) narrow.records.push_back(current.narrow);
  const wparsed_options wide(narrow);
  // These are ASSERT checks because the loop indexes both vectors up to cases.size(); a shorter
  // result must stop the test before it is read out of range.
  ASSERT_EQ(wide.records.size(), cases.size());
  ASSERT_EQ(wide.utf8_copy.records.size(), cases.size());
  for (std::size_t index = 0; index < cases.size(); ++index) {
    const conversion_case& current = cases[index];
    SCOPED_TRACE(current.label);
    const woption& converted = wide.records[index];
    // The key is a narrow string in the wide record too, so the two compare directly.
    EXPECT_EQ(converted.option_key, current.narrow.option_key);
    EXPECT_EQ(converted.position, current.narrow.position);
    EXPECT_EQ(converted.value_tokens, current.wide_tokens);
    // The wide record takes the flag over; the narrow copy keeps it too.
    EXPECT_EQ(converted.is_unregistered, current.narrow.is_unregistered);
    const option& kept = wide.utf8_copy.records[index];
    EXPECT_EQ(kept.option_key, current.narrow.option_key);
    EXPECT_EQ(kept.position, current.narrow.position);
    EXPECT_EQ(kept.value_tokens, current.narrow.value_tokens);
    EXPECT_EQ(kept.is_unregistered, current.narrow.is_unregistered);
  }
}

TEST(parsed_options_test, token_that_is_not_utf8_fails_the_conversion) {
  parsed_options narrow;
  narrow.records.push_back(make_record("fine", -1, {"ok"}, false));
  // The byte FF cannot occur in UTF-8. It sits in the second token of the second record, so the
  // failure comes after other tokens have decoded well.
  narrow.records.push_back(make_record("bad", -1, {"ok", "\xFF"}, false));
  // The constructor throws, so the caller gets no half-converted result.
  argvane_test::expect_error<std::logic_error>([&] { const wparsed_options wide(narrow); },
                                               "character conversion failed");
}

}  // namespace
}  // namespace zorvat::argvane
