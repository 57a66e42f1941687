// Tests of lexical_cast: integers written without a stream, as a stream
// under the global locale writes them (digit grouping included), other
// types through a default-formatted stream, and bad_lexical_cast when the
// stream fails.
#include <gtest/gtest.h>

#include <climits>
#include <locale>
#include <ostream>
#include <string>
#include <typeinfo>
#include <vector>

#include "zorvat/argvane/lexical_cast.hpp"

#include "support/expect_error.hpp"

namespace zorvat::argvane {
namespace {

using argvane_test::expect_error;
using string_list = std::vector<std::string>;

// Groups digits in threes with ','.
class grouping_punctuation : public std::numpunct<char> {
 protected:
  char do_thousands_sep() const override { return ','; }
  std::string do_grouping() const override { return "\3"; }
};

TEST(lexical_cast_test, integers_are_written_as_a_stream_under_the_global_locale_writes_them) {
  const auto texts = [] {
    return std::vector<std::string>{lexical_cast(1234567),    lexical_cast(-1234567),
                                    lexical_cast(LLONG_MIN),  lexical_cast(ULLONG_MAX),
                                    lexical_cast(true),       lexical_cast(false),
                                    lexical_cast(short{-12}), lexical_cast(0u)};
  };
  EXPECT_EQ(texts(), (string_list{"1234567", "-1234567", "-9223372036854775808",
                                  "18446744073709551615", "1", "0", "-12", "0"}));
  const std::locale previous =
      std::locale::global(std::locale(std::locale::classic(), new grouping_punctuation));
  const string_list grouped = texts();
  std::locale::global(previous);
  EXPECT_EQ(grouped, (string_list{"1,234,567", "-1,234,567", "-9,223,372,036,854,775,808",
                                  "18,446,744,073,709,551,615", "1", "0", "-12", "0"}));
  EXPECT_EQ(lexical_cast(1234567), "1234567");
}

// A value whose operator<< fails the stream, as a writer that cannot
// represent its value would.
struct unwritable {};

std::ostream& operator<<(std::ostream& out, const unwritable& /*value*/) {
  out.setstate(std::ios_base::failbit);
  return out;
}

TEST(lexical_cast_test, other_types_take_a_default_formatted_stream) {
  EXPECT_EQ(lexical_cast(std::string("a b")), "a b");
  EXPECT_EQ(lexical_cast('x'), "x");
  EXPECT_EQ(lexical_cast(static_cast<signed char>('y')), "y");
  EXPECT_EQ(lexical_cast(0.5), "0.5");
  EXPECT_EQ(lexical_cast(1e21), "1e+21");
  EXPECT_EQ(lexical_cast("text"), "text");
  expect_error<bad_lexical_cast>(
      [] { lexical_cast(unwritable{}); },
      "bad lexical cast: source type value could not be interpreted as target");
}

TEST(lexical_cast_test, bad_lexical_cast_is_a_bad_cast_with_a_fixed_message) {
  const bad_lexical_cast failure;
  const std::bad_cast& as_bad_cast = failure;
  EXPECT_STREQ(as_bad_cast.what(),
               "bad lexical cast: source type value could not be interpreted as target");
}

}  // namespace
}  // namespace zorvat::argvane
