// The UTF-8 facet through the standard codecvt interface, and the string
// conversions between wide text, UTF-8 and the local 8-bit encoding.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <functional>
#include <locale>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <typeinfo>
#include <utility>
#include <vector>

#include "zorvat/argvane/convert.hpp"
#include "zorvat/argvane/detail/utf8_codecvt_facet.hpp"
#include "zorvat/argvane/options_description.hpp"
#include "zorvat/argvane/parsers.hpp"

#include "support/expect_error.hpp"

namespace {

using wide_narrow_facet = std::codecvt<wchar_t, char, std::mbstate_t>;
using zorvat::argvane::detail::utf8_codecvt_facet;

// Bytes in a heap block of exactly their size, so that AddressSanitizer sees
// any read past the last byte (a std::string would hide one behind its NUL).
class exact_bytes {
 public:
  explicit exact_bytes(const std::string& bytes)
      : byte_count(bytes.size()), storage(new char[bytes.empty() ? 1 : bytes.size()]) {
    bytes.copy(storage.get(), byte_count);
  }
  const char* begin() const { return storage.get(); }
  const char* end() const { return storage.get() + byte_count; }

 private:
  std::size_t byte_count;
  std::unique_ptr<char[]> storage;
};

template <class Conversion>
void expect_conversion_failure(Conversion&& convert) {
  argvane_test::expect_error<std::logic_error>(std::forward<Conversion>(convert),
                                               "character conversion failed");
}

// Calls reach the facet only through the standard public members.
class utf8_facet_test : public ::testing::Test {
 protected:
  utf8_codecvt_facet facet{0};
  const wide_narrow_facet& codec = facet;
  std::mbstate_t state{};
};

}  // namespace

TEST_F(utf8_facet_test, reports_a_stateless_variable_width_encoding) {
  EXPECT_EQ(codec.encoding(), 0);
  EXPECT_FALSE(codec.always_noconv());
  EXPECT_EQ(codec.max_length(), 6);

  char output[4] = {'x', 'x', 'x', 'x'};
  char* output_next = nullptr;
  EXPECT_EQ(codec.unshift(state, output, output + 4, output_next), std::codecvt_base::ok);
  EXPECT_EQ(output_next, output);
  EXPECT_EQ(output[0], 'x');
}

TEST_F(utf8_facet_test, octet_count_by_lead_byte) {
  struct octet_case {
    unsigned lead_byte;
    unsigned octets;
  };
  const std::vector<octet_case> cases{{0x00, 1}, {0x7F, 1}, {0x80, 6}, {0xBF, 6}, {0xC0, 2},
                                      {0xDF, 2}, {0xE0, 3}, {0xEF, 3}, {0xF0, 4}, {0xF7, 4},
                                      {0xF8, 5}, {0xFB, 5}, {0xFC, 6}, {0xFD, 6}, {0xFF, 6}};
  for (const octet_case& one : cases) {
    SCOPED_TRACE(one.lead_byte);
    EXPECT_EQ(utf8_codecvt_facet::get_octet_count(static_cast<unsigned char>(one.lead_byte)),
              one.octets);
  }
}

TEST_F(utf8_facet_test, in_stops_when_the_output_is_full) {
  const exact_bytes input("abc");
  wchar_t output[2] = {};
  const char* input_next = nullptr;
  wchar_t* output_next = nullptr;
  EXPECT_EQ(
      codec.in(state, input.begin(), input.end(), input_next, output, output + 2, output_next),
      std::codecvt_base::partial);
  EXPECT_EQ(input_next, input.begin() + 2);
  EXPECT_EQ(output_next, output + 2);
  EXPECT_EQ(std::wstring(output, 2), L"ab");
}

TEST_F(utf8_facet_test, in_leaves_a_character_cut_short_unconsumed) {
  const exact_bytes input("a\xE2\x82");
  wchar_t output[4] = {};
  const char* input_next = nullptr;
  wchar_t* output_next = nullptr;
  EXPECT_EQ(
      codec.in(state, input.begin(), input.end(), input_next, output, output + 4, output_next),
      std::codecvt_base::partial);
  EXPECT_EQ(input_next, input.begin() + 1);
  EXPECT_EQ(output_next, output + 1);
}

TEST_F(utf8_facet_test, in_points_at_the_offending_byte) {
  struct invalid_case {
    std::string bytes;
    std::ptrdiff_t offending_byte;
    std::ptrdiff_t characters_before;
  };
  const std::vector<invalid_case> cases{{"\x80", 0, 0},
                                        {"ab\xBF", 2, 2},
                                        {"\xFE", 0, 0},
                                        {"a\xFF", 1, 1},
                                        {"\xC3\x41", 1, 0},
                                        {"x\xE2\x82\xC3", 3, 1},
                                        {"\xFD\xBF\xBF\x7F", 3, 0},
                                        // An overlong form is rejected at its lead byte.
                                        {"ab\xC0\x80", 2, 2},
                                        {"\xE0\x80\xAF", 0, 0},
                                        {"x\xFC\x83\xBF\xBF\xBF\xBF", 1, 1}};
  for (const invalid_case& one : cases) {
    SCOPED_TRACE(::testing::PrintToString(one.bytes));
    const exact_bytes input(one.bytes);
    wchar_t output[8] = {};
    const char* input_next = nullptr;
    wchar_t* output_next = nullptr;
    EXPECT_EQ(
        codec.in(state, input.begin(), input.end(), input_next, output, output + 8, output_next),
        std::codecvt_base::error);
    EXPECT_EQ(input_next - input.begin(), one.offending_byte);
    EXPECT_EQ(output_next - output, one.characters_before);
  }
}

TEST_F(utf8_facet_test, out_gives_back_a_character_that_does_not_fit) {
  const std::wstring input = {L'a', wchar_t{0x20AC}, L'b'};
  char output[3] = {};
  const wchar_t* input_next = nullptr;
  char* output_next = nullptr;
  EXPECT_EQ(codec.out(state, input.data(), input.data() + input.size(), input_next, output,
                      output + 3, output_next),
            std::codecvt_base::partial);
  EXPECT_EQ(input_next, input.data() + 1);
  EXPECT_EQ(output_next, output + 1);
  EXPECT_EQ(output[0], 'a');
}

// Every value from 0 to 0x7FFFFFFF is encodable, with exactly as many bytes
// as its lead byte announces.
TEST_F(utf8_facet_test, out_encodes_every_value_that_has_a_form) {
  const std::vector<wchar_t> values{0,        0x7F,      0x80,      0x7FF,     0x800,
                                    0xD800,   0xFFFF,    0x10000,   0x10FFFF,  0x1FFFFF,
                                    0x200000, 0x3FFFFFF, 0x4000000, 0x7FFFFFFF};
  for (const wchar_t value : values) {
    SCOPED_TRACE(static_cast<long>(value));
    char output[6] = {};
    const wchar_t* input_next = nullptr;
    char* output_next = nullptr;
    EXPECT_EQ(codec.out(state, &value, &value + 1, input_next, output, output + 6, output_next),
              std::codecvt_base::ok);
    EXPECT_EQ(input_next, &value + 1);
    EXPECT_EQ(static_cast<unsigned>(output_next - output),
              facet.get_cont_octet_out_count(value) + 1);
    EXPECT_EQ(static_cast<unsigned>(output_next - output),
              utf8_codecvt_facet::get_octet_count(static_cast<unsigned char>(output[0])));
  }
}

// A wide value above 0x7FFFFFFF (negative as a signed wchar_t) has no UTF-8
// form: out stops at it, after the characters before it.
TEST_F(utf8_facet_test, out_rejects_values_without_a_form) {
  const std::vector<wchar_t> values{-1, -0x80, -0xD3, static_cast<wchar_t>(WCHAR_MIN)};
  for (const wchar_t value : values) {
    SCOPED_TRACE(static_cast<long>(value));
    const std::wstring input = {L'a', value, L'b'};
    char output[8] = {};
    const wchar_t* input_next = nullptr;
    char* output_next = nullptr;
    EXPECT_EQ(codec.out(state, input.data(), input.data() + input.size(), input_next, output,
                        output + 8, output_next),
              std::codecvt_base::error);
    EXPECT_EQ(input_next, input.data() + 1);
    EXPECT_EQ(output_next, output + 1);
    EXPECT_EQ(output[0], 'a');
  }
}

TEST_F(utf8_facet_test, length_counts_bytes_of_complete_characters) {
  struct length_case {
    std::string bytes;
    std::size_t max;
    int expected;
  };
  const std::vector<length_case> cases{
      {"a\xC3\xA9"
       "b",
       2, 3},
      {"a\xC3\xA9"
       "b",
       10, 4},
      {"a\xC3\xA9"
       "b",
       0, 0},
      {"a\xC3", 10, 1},
      {"", 10, 0},
      // A stray continuation byte steps like a six-byte lead; the step must
      // not reach past the end.
      {"\x80", 1, 0},
      {"\x80"
       "abcde",
       1, 6},
      {"\xFD\xBF\xBF\xBF\xBF", 1, 0},
      // Counting stops before an overlong form, as decoding does.
      {"a\xC0\x80"
       "b",
       10, 1},
      {"\xE0\x80\xAF", 1, 0},
      {"a\xC3\xA9\xF0\x8F\xBF\xBF", 10, 3},
      {"\xFC\x84\x80\x80\x80\x80\xFC\x83\xBF\xBF\xBF\xBF", 10, 6},
  };
  for (const length_case& one : cases) {
    SCOPED_TRACE(::testing::PrintToString(one.bytes) + " max " + std::to_string(one.max));
    const exact_bytes input(one.bytes);
    EXPECT_EQ(codec.length(state, input.begin(), input.end(), one.max), one.expected);
  }
}

TEST(convert_test, utf8_forms_in_both_directions) {
  struct form_case {
    std::wstring wide;
    std::string bytes;
  };
  const std::vector<form_case> cases{
      {L"", ""},
      {{0x68, 0xE9}, "h\xC3\xA9"},
      {{0x7F}, "\x7F"},
      {{0x80}, "\xC2\x80"},
      {{0x7FF}, "\xDF\xBF"},
      {{0x800}, "\xE0\xA0\x80"},
      {{0xD800}, "\xED\xA0\x80"},
      {{0xFFFF}, "\xEF\xBF\xBF"},
      {{0x10000}, "\xF0\x90\x80\x80"},
      {{0x10FFFF}, "\xF4\x8F\xBF\xBF"},
      {{0x1FFFFF}, "\xF7\xBF\xBF\xBF"},
      {{0x200000}, "\xF8\x88\x80\x80\x80"},
      {{0x3FFFFFF}, "\xFB\xBF\xBF\xBF\xBF"},
      {{0x4000000}, "\xFC\x84\x80\x80\x80\x80"},
      {{0x7FFFFFFF}, "\xFD\xBF\xBF\xBF\xBF\xBF"},
      {{0x41, 0x0, 0x42}, std::string("A\0B", 3)},
  };
  for (const form_case& one : cases) {
    SCOPED_TRACE(::testing::PrintToString(one.bytes));
    EXPECT_EQ(zorvat::to_utf8(one.wide), one.bytes);
    EXPECT_EQ(zorvat::from_utf8(one.bytes), one.wide);
  }
}

// A form longer than its value needs (overlong) is no valid UTF-8: decoded,
// it would let text slip past a filter on the narrow bytes (a NUL, a '/').
// The shortest forms of the same bands decode (utf8_forms_in_both_directions).
TEST(convert_test, overlong_forms_throw) {
  const std::vector<std::string> cases{
      "\xC0\x80",
      "\xC1\xBF",
      "\xE0\x80\xAF",
      "\xE0\x9F\xBF",
      "\xF0\x80\x80\x80",
      "\xF0\x8F\xBF\xBF",
      "\xF8\x80\x80\x80\x80",
      "\xF8\x87\xBF\xBF\xBF",
      "\xFC\x80\x80\x80\x80\x80",
      "\xFC\x83\xBF\xBF\xBF\xBF",
      // "../etc" with no '.' and no '/' among the bytes.
      std::string("\xC0\xAE\xC0\xAE\xC0\xAF") + "etc",
      std::string(40, 'a') + "\xE0\x80\xAF",
  };
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(::testing::PrintToString(bytes));
    expect_conversion_failure([&bytes] { zorvat::from_utf8(bytes); });
  }
}

// Wide values above 0x7FFFFFFF were once written as their low byte, so a
// wide token made of them could turn into an ASCII option name or a NUL.
TEST(convert_test, wide_values_without_a_utf8_form_throw) {
  const auto high = [](std::uint32_t bits) { return static_cast<wchar_t>(bits); };
  const std::vector<std::wstring> cases{
      {high(0xFFFFFFFF)},
      {high(0xFFFFFFFE)},
      {L'a', high(0x80000000), L'b'},
      {static_cast<wchar_t>(WCHAR_MIN)},
      std::wstring(40, L'a') + high(0xFFFFFF2D),
  };
  for (const std::wstring& text : cases) {
    SCOPED_TRACE(text.size());
    expect_conversion_failure([&text] { zorvat::to_utf8(text); });
    expect_conversion_failure([&text] { zorvat::argvane::to_internal(text); });
  }

  // "--help" in the low bytes: refused, not parsed as --help.
  zorvat::argvane::options_description description;
  description.add_options()("help", "produce help message");
  const std::vector<std::wstring> tokens{{high(0xFFFFFF2D), high(0xFFFFFF2D), high(0xFFFFFF68),
                                          high(0xFFFFFF65), high(0xFFFFFF6C), high(0xFFFFFF70)}};
  expect_conversion_failure(
      [&] { zorvat::argvane::wcommand_line_parser(tokens).options(description).run(); });
}

// Conversions run in passes of 32 output characters: a character that does
// not fit at the end of a pass must be carried whole into the next.
TEST(convert_test, characters_across_pass_boundaries) {
  const std::wstring euros(40, wchar_t{0x20AC});
  std::string euro_bytes;
  for (int index = 0; index < 40; ++index) euro_bytes += "\xE2\x82\xAC";
  EXPECT_EQ(zorvat::to_utf8(euros), euro_bytes);
  EXPECT_EQ(zorvat::from_utf8(euro_bytes), euros);

  // Every width of form at every offset of a pass.
  const std::vector<wchar_t> one_of_each_width{0x41, 0xE9, 0x20AC, 0x1F600, 0x200000, 0x7FFFFFFF};
  std::wstring mixed;
  for (std::size_t index = 0; index < 97; ++index) mixed += one_of_each_width[index % 6];
  const std::string mixed_bytes = zorvat::to_utf8(mixed);
  EXPECT_EQ(mixed_bytes.size(), 97u / 6 * 21 + 1);
  EXPECT_EQ(zorvat::from_utf8(mixed_bytes), mixed);
}

TEST(convert_test, invalid_or_incomplete_utf8_throws) {
  const std::string forty_letters(40, 'a');
  const std::vector<std::string> cases{
      "\xC3",
      "abc\xC3",
      "\xE2\x82",
      "\xFD\xBF\xBF\xBF\xBF",
      "\x80",
      "\xFE",
      "\xFF",
      "\xC3\x41",
      std::string("a\xBF") + "b",
      forty_letters + "\x80",
      forty_letters + "\xE2\x82",
  };
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(::testing::PrintToString(bytes));
    expect_conversion_failure([&bytes] { zorvat::from_utf8(bytes); });
  }
}

namespace {

// A facet that consumes its input and writes nothing, as a stateful encoding
// does for a shift sequence.
class swallowing_facet : public wide_narrow_facet {
 public:
  swallowing_facet() : wide_narrow_facet(1) {}
  ~swallowing_facet() override = default;

 protected:
  result do_out(state_type&, const wchar_t*, const wchar_t* from_end, const wchar_t*& from_next,
                char* to, char*, char*& to_next) const override {
    from_next = from_end;
    to_next = to;
    return ok;
  }
};

}  // namespace

TEST(convert_test, supplied_facets) {
  const utf8_codecvt_facet facet(0);
  const std::wstring text = {0x68, 0xE9, 0x20AC};
  EXPECT_EQ(zorvat::to_8_bit(text, facet), zorvat::to_utf8(text));
  EXPECT_EQ(zorvat::from_8_bit("h\xC3\xA9", facet), (std::wstring{0x68, 0xE9}));

  const swallowing_facet swallowing;
  EXPECT_EQ(zorvat::to_8_bit(L"", swallowing), "");
  expect_conversion_failure([&swallowing] { zorvat::to_8_bit(L"abc", swallowing); });
}

TEST(convert_test, to_internal) {
  const std::string raw("\xFF\0\x80 text", 8);
  EXPECT_EQ(zorvat::argvane::to_internal(raw), raw);
  const std::wstring wide = {0x68, 0xE9, 0x10FFFF};
  EXPECT_EQ(zorvat::argvane::to_internal(wide), zorvat::to_utf8(wide));
}

// The shared facet is read-only, so threads may convert at once.
TEST(convert_test, concurrent_conversions) {
  const std::wstring text = std::wstring(50, wchar_t{0x20AC}) + L"plain" + wchar_t{0x1F600};
  const std::string expected = zorvat::to_utf8(text);
  std::vector<int> mismatches(4, 0);
  std::vector<std::thread> threads;
  threads.reserve(mismatches.size());
  for (int& worker_mismatches : mismatches) {
    threads.emplace_back([&text, &expected, &worker_mismatches] {
      for (int round = 0; round < 500; ++round) {
        if (zorvat::to_utf8(text) != expected || zorvat::from_utf8(expected) != text) {
          ++worker_mismatches;
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

namespace {

// Sets the global locale for one test and restores the previous one after.
class local_encoding_test : public ::testing::Test {
 protected:
  void TearDown() override { std::locale::global(saved_locale); }

  // Installs the first UTF-8 locale the machine can make; false if none.
  bool install_utf8_locale() {
    const std::vector<const char*> names = {"C.UTF-8", "C.utf8", "en_US.UTF-8", "en_US.utf8"};
    return std::any_of(names.begin(), names.end(), [](const char* name) {
      try {
        std::locale::global(std::locale(name));
        return true;
      } catch (const std::runtime_error&) {
        return false;
      }
    });
  }

  std::locale saved_locale;
};

}  // namespace

TEST_F(local_encoding_test, follows_a_utf8_global_locale) {
  if (!install_utf8_locale()) GTEST_SKIP() << "no UTF-8 locale on this machine";
  const std::wstring wide = std::wstring(20, wchar_t{0xE9}) + wchar_t{0x20AC};
  std::string bytes;
  for (int index = 0; index < 20; ++index) bytes += "\xC3\xA9";
  bytes += "\xE2\x82\xAC";
  EXPECT_EQ(zorvat::to_local_8_bit(wide), bytes);
  EXPECT_EQ(zorvat::from_local_8_bit(bytes), wide);
  EXPECT_EQ(zorvat::from_local_8_bit(""), L"");
  expect_conversion_failure([] { zorvat::from_local_8_bit("ok\xFF"); });
}

// The standard facet of a UTF-8 locale takes the bytes of a character cut
// short at the end into its conversion state and reports success; the
// conversion must not end with bytes parked there.
TEST_F(local_encoding_test, character_cut_short_at_the_end_throws) {
  if (!install_utf8_locale()) GTEST_SKIP() << "no UTF-8 locale on this machine";
  const std::string forty_letters(40, 'a');
  const std::vector<std::string> cases{
      "caf\xC3", "\xE2\x82", "ok\xF0\x9F\x98", forty_letters + "\xC3", forty_letters + "\xE2\x82",
  };
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(::testing::PrintToString(bytes));
    expect_conversion_failure([&bytes] { zorvat::from_local_8_bit(bytes); });
  }
  EXPECT_EQ(zorvat::from_local_8_bit("caf\xC3\xA9"), (std::wstring{L'c', L'a', L'f', 0xE9}));
}

TEST_F(local_encoding_test, classic_locale_converts_ascii) {
  std::locale::global(std::locale::classic());
  EXPECT_EQ(zorvat::to_local_8_bit(L"plain text"), "plain text");
  EXPECT_EQ(zorvat::from_local_8_bit("plain text"), L"plain text");
}
