// untyped_value, the global parameter name `arg`, and the character-width
// adapters that convert tokens before a semantic's xparse sees them.
#include <gtest/gtest.h>

#include <cwchar>
#include <locale>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "zorvat/argvane/errors.hpp"
#include "zorvat/argvane/value_semantic.hpp"

#include "support/expect_error.hpp"

using argvane_test::expect_error;

namespace po = zorvat::argvane;

namespace {

// A local 8-bit encoding that is Latin-1: every wide character up to 0xFF is
// one byte of the same value. Makes the narrow adapter's UTF-8 conversion
// visible (0xC3 0xA9 becomes the one byte 0xE9).
class latin1_codecvt : public std::codecvt<wchar_t, char, std::mbstate_t> {
 protected:
  // Encodes until the input ends, the output is full or a character does not fit in one byte.
  // from_next and to_next report how far it got in each of these cases, so a caller can tell what
  // was converted.
  result do_out(state_type&, const wchar_t* from, const wchar_t* from_end,
                const wchar_t*& from_next, char* to, char* to_end, char*& to_next) const override {
    result outcome = ok;
    for (; from != from_end && to != to_end; ++from, ++to) {
      // The comparison with 0 matters where wchar_t is signed: a negative value would pass the
      // upper limit alone.
      if (*from < 0 || *from > 0xFF) {
        outcome = error;
        // Leaving the loop here skips its increments, so from_next points at the refused character
        // itself.
        break;
      }
      *to = static_cast<char>(*from);
    }
    from_next = from;
    to_next = to;
    // Leftover input without an error means the output was too small: three characters into two
    // bytes gives partial, with from_next at the third. An error is passed on as it is.
    return outcome == ok && from != from_end ? partial : outcome;
  }
  // Each byte value has a character, so this direction has no error result. The step through
  // unsigned char keeps 0xE9 at 233; where char is signed, a direct cast would make it negative.
  result do_in(state_type&, const char* from, const char* from_end, const char*& from_next,
               wchar_t* to, wchar_t* to_end, wchar_t*& to_next) const override {
    for (; from != from_end && to != to_end; ++from, ++to) {
      *to = static_cast<wchar_t>(static_cast<unsigned char>(*from));
    }
    from_next = from;
    to_next = to;
    return from != from_end ? partial : ok;
  }
  // One fixed byte per character leaves no shift state to close, so nothing is written and to_next
  // stays at the start.
  result do_unshift(state_type&, char* to, char*, char*& to_next) const override {
    to_next = to;
    return noconv;
  }
  int do_encoding() const noexcept override { return 1; }
  bool do_always_noconv() const noexcept override { return false; }
  // Counts the input bytes that make up at most `most` characters. At one byte each that is the
  // smaller number: 5 bytes with a limit of 3 give 3.
  int do_length(state_type&, const char* from, const char* from_end,
                std::size_t most) const override {
    const auto available = static_cast<std::size_t>(from_end - from);
    return static_cast<int>(available < most ? available : most);
  }
  int do_max_length() const noexcept override { return 1; }
};

// Makes Latin-1 the global locale's encoding for one test.
class latin1_global_locale {
 public:
  // std::locale::global installs the new locale and returns the one it replaces, so a single call
  // both switches and saves. The locale takes ownership of the facet, which is why the new has no
  // matching delete.
  latin1_global_locale()
      : previous(std::locale::global(std::locale(std::locale::classic(), new latin1_codecvt))) {}
  // Runs even when a failed assertion leaves the test early, so later tests in the process do not
  // inherit Latin-1.
  ~latin1_global_locale() { std::locale::global(previous); }

 private:
  std::locale previous;
};

// Records the tokens its xparse receives; every other operation is inert.
template <class charT>
class recording_semantic : public po::value_semantic_codecvt_helper<charT> {
 public:
  std::string name() const override { return "recording"; }
  unsigned min_tokens() const override { return 0; }
  unsigned max_tokens() const override { return 2; }
  bool is_composing() const override { return false; }
  bool apply_default(po::any&) const override { return false; }
  void notify(const po::any&) const override {}

  // Gets one inner vector per xparse call, so an empty outer vector proves that xparse was never
  // reached. It is mutable because xparse is const.
  mutable std::vector<std::vector<std::basic_string<charT>>> received;

 protected:
  // The holder is left alone, which lets a test pass the same one to several parse calls.
  void xparse(po::any&, const std::vector<std::basic_string<charT>>& new_tokens) const override {
    received.push_back(new_tokens);
  }
};

}  // namespace

// Restores the global parameter name that a test may change.
class value_semantic_test : public ::testing::Test {
 protected:
  ~value_semantic_test() override { po::arg = saved_arg; }
  // Initialized while the fixture is built, before the test body runs, so it holds the name from
  // before any change.
  std::string saved_arg = po::arg;
};

TEST_F(value_semantic_test, untyped_value_takes_no_token_or_exactly_one) {
  struct token_case {
    bool zero_tokens;
    unsigned expected_tokens;
  };
  for (const token_case& row : std::vector<token_case>{{true, 0}, {false, 1}}) {
    SCOPED_TRACE(row.zero_tokens ? "built with true" : "built with false");
    const po::untyped_value semantic(row.zero_tokens);
    EXPECT_EQ(semantic.min_tokens(), row.expected_tokens);
    EXPECT_EQ(semantic.max_tokens(), row.expected_tokens);
    EXPECT_FALSE(semantic.is_composing());
    po::any holder;
    EXPECT_FALSE(semantic.apply_default(holder));
    EXPECT_FALSE(holder.has_value());
  }
}

TEST_F(value_semantic_test, untyped_value_stores_its_token_as_a_string) {
  const po::untyped_value semantic;
  po::any flag_holder;
  // An empty token list still stores something, namely an empty string, so afterwards the holder
  // counts as filled.
  semantic.parse(flag_holder, {}, false);
  // Has to stop the test on failure, because the cast on the next line would throw.
  ASSERT_NE(std::any_cast<std::string>(&flag_holder), nullptr);
  EXPECT_EQ(std::any_cast<std::string>(flag_holder), "");

  po::any value_holder;
  semantic.parse(value_holder, {"fast"}, false);
  EXPECT_EQ(std::any_cast<std::string>(value_holder), "fast");
}

TEST_F(value_semantic_test, untyped_value_rejects_repeats_before_extra_tokens) {
  const po::untyped_value semantic;
  po::any empty_holder;
  expect_error<po::multiple_values>(
      [&] {
        semantic.parse(empty_holder, {"a", "b"}, false);
      },
      "multiple_values");
  EXPECT_FALSE(empty_holder.has_value());

  // The last row has too many tokens as well, yet reports the repeat, while the same count on an
  // empty holder above gives multiple_values. The first row shows that even a list without tokens
  // is a repeat.
  for (const std::vector<std::string>& tokens :
       std::vector<std::vector<std::string>>{{}, {"b"}, {"b", "c"}}) {
    SCOPED_TRACE(tokens.size());
    po::any held(std::string("a"));
    expect_error<po::multiple_occurrences>([&] { semantic.parse(held, tokens, false); },
                                           "multiple_occurrences");
    EXPECT_EQ(std::any_cast<std::string>(held), "a");
  }
}

// The same object answers "arg" and then "file", so the name is not fixed when the semantic is
// built.
TEST_F(value_semantic_test, name_reads_arg_at_each_call) {
  const po::untyped_value semantic;
  EXPECT_EQ(semantic.name(), "arg");
  po::arg = "file";
  EXPECT_EQ(semantic.name(), "file");
}

TEST_F(value_semantic_test, narrow_adapter_converts_utf8_to_the_local_encoding) {
  const latin1_global_locale latin1;
  const recording_semantic<char> semantic;
  po::any holder;
  semantic.parse(holder, {"\xC3\xA9", "x"}, false);
  // The last argument says whether the tokens are UTF-8. With true, 0xC3 0xA9 is decoded to U+00E9
  // and then encoded as the byte 0xE9; with false, the call before passes its bytes through
  // unchanged.
  semantic.parse(holder, {"\xC3\xA9", "x"}, true);
  const std::vector<std::vector<std::string>> expected{{"\xC3\xA9", "x"}, {"\xE9", "x"}};
  EXPECT_EQ(semantic.received, expected);
}

TEST_F(value_semantic_test, wide_adapter_decodes_utf8_or_the_local_encoding) {
  const latin1_global_locale latin1;
  const recording_semantic<wchar_t> semantic;
  po::any holder;
  // Two UTF-8 bytes here and one Latin-1 byte in the next call must arrive as the same wide
  // character.
  semantic.parse(holder, {"\xC3\xA9", "x"}, true);
  semantic.parse(holder, {"\xE9", "x"}, false);
  const std::vector<std::vector<std::wstring>> expected{{L"\xE9", L"x"}, {L"\xE9", L"x"}};
  EXPECT_EQ(semantic.received, expected);
}

TEST_F(value_semantic_test, failed_conversion_stops_before_xparse) {
  const latin1_global_locale latin1;
  struct conversion_case {
    const char* what;
    std::string bad_token;
    bool wide;
  };
  // The first two tokens fail while UTF-8 is decoded, which both adapters do. The third decodes
  // well but lies above 0xFF, so it fails only in the narrow adapter's second step, the encoding
  // to Latin-1.
  const std::vector<conversion_case> cases{
      {"byte 0xFF is no UTF-8, narrow", "\xFF", false},
      {"byte 0xFF is no UTF-8, wide", "\xFF", true},
      {"U+4E2D has no Latin-1 byte", "\xE4\xB8\xAD", false},
  };
  for (const conversion_case& row : cases) {
    SCOPED_TRACE(row.what);
    const recording_semantic<char> narrow;
    const recording_semantic<wchar_t> wide;
    // The two recording classes are different types, so one branch is cast to the shared base to
    // give the conditional a common type. Both branches stay references, and no semantic is
    // copied.
    const po::value_semantic& semantic =
        row.wide ? static_cast<const po::value_semantic&>(wide) : narrow;
    po::any holder;
    expect_error<std::logic_error>(
        [&] {
          // The good token comes first, so an empty record below shows that the whole list is
          // converted before xparse gets any of it.
          semantic.parse(holder, {"ok", row.bad_token}, true);
        },
        "character conversion failed");
    EXPECT_TRUE(narrow.received.empty());
    EXPECT_TRUE(wide.received.empty());
    EXPECT_FALSE(holder.has_value());
  }
}

TEST_F(value_semantic_test, untyped_value_receives_the_converted_token) {
  const latin1_global_locale latin1;
  const po::untyped_value semantic;
  po::any holder;
  // Five UTF-8 bytes become four: the stored string is in the local encoding, not in the encoding
  // of the input.
  semantic.parse(holder, {"caf\xC3\xA9"}, true);
  EXPECT_EQ(std::any_cast<std::string>(holder), "caf\xE9");
}
