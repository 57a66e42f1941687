// untyped_value, the global parameter name `arg`, the character-width
// adapters that convert tokens before a semantic's xparse sees them, and
// parse_tokens(): the tokens of a given-up record, which the library's
// string semantics take and store() may hand over a run at a time.
#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <cwchar>
#include <locale>
#include <memory>
#include <numeric>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "zorvat/argvane/errors.hpp"
#include "zorvat/argvane/options_description.hpp"
#include "zorvat/argvane/parsers.hpp"
#include "zorvat/argvane/positional_options.hpp"
#include "zorvat/argvane/value_semantic.hpp"
#include "zorvat/argvane/variables_map.hpp"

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

namespace {

using string_list = std::vector<std::string>;

// A string semantic of the program's own, built on the library's: its xparse
// makes every value upper case.
class shouting_value : public po::typed_value<std::string> {
 public:
  shouting_value() : po::typed_value<std::string>(nullptr) {}

 protected:
  void xparse(po::any& value_store, const string_list& new_tokens) const override {
    std::string text = new_tokens.at(0);
    for (char& character : text) character = static_cast<char>(std::toupper(character));
    value_store = text;
  }
};

// A list of strings that takes the tokens of several occurrences at once and
// records the size of each run it is handed; with `refuse` set it throws
// before it takes a token, as a semantic that joins occurrences may.
class run_recording_value : public recording_semantic<char> {
 public:
  explicit run_recording_value(bool refuse = false) : refuses(refuse) {}

  bool joins_occurrences(bool utf8) const override { return !utf8; }
  void parse_tokens(po::any& value_store, po::token_list& new_tokens, bool) const override {
    runs.push_back(new_tokens.size());
    if (refuses) throw po::validation_error("refused");
    if (!value_store.has_value()) value_store = string_list();
    string_list& held = *std::any_cast<string_list>(&value_store);
    for (std::string& token : new_tokens) held.push_back(std::move(token));
  }

  mutable std::vector<std::size_t> runs;

 protected:
  void xparse(po::any& value_store, const string_list& new_tokens) const override {
    runs.push_back(0);  // parse(), not parse_tokens()
    if (!value_store.has_value()) value_store = string_list();
    std::any_cast<string_list&>(value_store).push_back(new_tokens.at(0));
  }

 private:
  bool refuses;
};

po::parsed_options parse_files(const po::options_description& options,
                               const string_list& arguments) {
  static const po::positional_options_description positions = [] {
    po::positional_options_description made;
    made.add("file", -1);
    return made;
  }();
  return po::command_line_parser(arguments).options(options).positional(positions).run();
}

}  // namespace

// The default lends the tokens to parse() and gives them back, also when
// parse() throws; the library's string semantics take them, quotes removed
// as parse() removes them.
TEST_F(value_semantic_test, parse_tokens_stores_what_parse_stores) {
  const recording_semantic<char> recording;
  po::any holder;
  po::token_list tokens{"a", "b"};
  recording.parse_tokens(holder, tokens, false);
  EXPECT_EQ(recording.received, std::vector<string_list>{tokens});
  EXPECT_EQ(tokens, (string_list{"a", "b"}));

  const std::unique_ptr<po::typed_value<int>> number(po::value<int>());
  po::token_list bad{"x"};
  expect_error<po::invalid_option_value>([&] { number->parse_tokens(holder, bad, false); },
                                         "invalid option value 'x'");
  EXPECT_EQ(bad, string_list{"x"});

  const std::unique_ptr<po::typed_value<std::string>> text(po::value<std::string>());
  const std::unique_ptr<po::typed_value<string_list>> list(po::value<string_list>());
  const po::untyped_value untyped;
  const std::vector<const po::value_semantic*> semantics{text.get(), list.get(), &untyped};
  for (const po::value_semantic* semantic : semantics) {
    for (const string_list& given : std::vector<string_list>{{"'a b'"}, {"\"\""}, {"'"}, {"x"}}) {
      SCOPED_TRACE(given.front());
      po::any parsed;
      semantic->parse(parsed, given, false);
      po::any taken;
      po::token_list given_tokens(given);
      semantic->parse_tokens(taken, given_tokens, false);
      if (semantic == list.get()) {
        EXPECT_EQ(std::any_cast<string_list>(taken), std::any_cast<string_list>(parsed));
      } else {
        EXPECT_EQ(std::any_cast<std::string>(taken), std::any_cast<std::string>(parsed));
      }
    }
  }
}

// A class derived from a library semantic reads its tokens its own way in
// both store() forms.
TEST_F(value_semantic_test, derived_semantic_reads_given_up_tokens_itself) {
  po::options_description options;
  options.add_options()("name", new shouting_value, "a name");
  for (const bool given_up : {false, true}) {
    SCOPED_TRACE(given_up ? "given up" : "kept");
    po::parsed_options parsed = parse_files(options, {"--name=quiet"});
    po::variables_map map;
    if (given_up) {
      po::store(std::move(parsed), map);
    } else {
      po::store(parsed, map);
    }
    EXPECT_EQ(map["name"].as<std::string>(), "QUIET");
  }
}

// A semantic that joins occurrences gets the given-up positional tokens of a
// command line in one call, up to an option in between (those after it come
// at once or one by one); a kept result goes through parse(), one
// occurrence at a time.
TEST_F(value_semantic_test, joining_semantic_gets_a_run_of_occurrences_at_once) {
  auto* semantic = new run_recording_value;
  po::options_description options;
  options.add_options()("file", semantic, "files")(",x", "a switch");
  const string_list arguments{"a", "b", "c", "-x", "d", "e"};
  po::variables_map kept_map;
  po::store(parse_files(options, arguments), kept_map);
  ASSERT_GE(semantic->runs.size(), 2U);
  EXPECT_EQ(semantic->runs.front(), 3U);
  EXPECT_EQ(std::accumulate(semantic->runs.begin(), semantic->runs.end(), std::size_t{0}), 5U);
  EXPECT_EQ(kept_map["file"].as<string_list>(), (string_list{"a", "b", "c", "d", "e"}));

  semantic->runs.clear();
  const po::parsed_options kept = parse_files(options, arguments);
  po::variables_map copied_map;
  po::store(kept, copied_map);
  EXPECT_EQ(semantic->runs, (std::vector<std::size_t>(5, 0)));
  EXPECT_EQ(copied_map["file"].as<string_list>(), kept_map["file"].as<string_list>());
}

// A joined run that fails names the first occurrence's origin, and the
// records keep their tokens, one each, as after any failed store().
TEST_F(value_semantic_test, failed_run_gives_the_records_their_tokens_back) {
  po::options_description options;
  options.add_options()(",x", "a switch")("file", new run_recording_value(true), "files");
  po::parsed_options parsed = parse_files(options, {"-x", "a", "b", "c"});
  po::variables_map map;
  expect_error<po::validation_error>(
      [&] { po::store(std::move(parsed), map); }, "in option 'file': refused",
      [](const po::validation_error& failure) {
        EXPECT_EQ(failure.origin(), po::value_origin::command_line(2));
      });
  ASSERT_EQ(parsed.records.size(), 4U);  // NOLINT(bugprone-use-after-move): store's contract
  EXPECT_EQ(parsed.records[1].value_tokens, string_list{"a"});
  EXPECT_EQ(parsed.records[2].value_tokens, string_list{"b"});
  EXPECT_EQ(parsed.records[3].value_tokens, string_list{"c"});
}
