// The positional description: the names it gives each position and the
// limit it reports, for sequences of add calls.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "zorvat/argvane/positional_options.hpp"

namespace po = zorvat::argvane;

namespace {

constexpr unsigned unlimited = 4294967295u;

}  // namespace

TEST(positional_options_test, names_and_limits_after_add_calls) {
  struct positional_case {
    const char* what;
    std::vector<std::pair<const char*, int>> additions;
    unsigned max_total_count;
    // The names of positions 0, 1, ...; positions past the table are not asked.
    std::vector<std::string> names;
  };
  const std::vector<positional_case> cases{
      {"new description", {}, 0, {""}},
      {"one unlimited name", {{"a", -1}}, unlimited, {"a", "a", "a", "a"}},
      {"finite entries always precede the unlimited name",
       {{"a", 2}, {"b", -1}, {"c", 1}},
       unlimited,
       {"a", "a", "c", "b", "b"}},
      {"finite list only", {{"a", 2}, {"c", 1}}, 3, {"a", "a", "c", ""}},
      {"a later unlimited name replaces the earlier",
       {{"x", -1}, {"y", -1}},
       unlimited,
       {"y", "y"}},
      {"an empty unlimited name sets no limit", {{"a", 1}, {"", -1}}, 1, {"a", ""}},
      {"count zero changes nothing", {{"a", 1}, {"b", 0}}, 1, {"a", ""}},
      {"a negative count shortens the list", {{"a", 3}, {"a", -2}}, 1, {"a", ""}},
      {"shortening removes from the end", {{"a", 1}, {"b", 2}, {"c", -2}}, 1, {"a", ""}},
      {"shortening below empty leaves the list empty", {{"a", 2}, {"b", -5}}, 0, {""}},
      {"shortening below empty keeps the unlimited name",
       {{"u", -1}, {"a", 1}, {"a", -3}},
       unlimited,
       {"u", "u"}},
  };
  for (const positional_case& one : cases) {
    SCOPED_TRACE(one.what);
    po::positional_options_description positional;
    for (const auto& [name, count] : one.additions) {
      EXPECT_EQ(&positional.add(name, count), &positional);
    }
    EXPECT_EQ(positional.max_total_count(), one.max_total_count);
    for (unsigned position = 0; position < one.names.size(); ++position) {
      EXPECT_EQ(positional.name_for_position(position), one.names[position]) << position;
    }
  }
}

TEST(positional_options_test, unlimited_name_serves_far_positions) {
  po::positional_options_description positional;
  positional.add("input", 1).add("rest", -1);
  EXPECT_EQ(positional.name_for_position(0), "input");
  EXPECT_EQ(positional.name_for_position(1000000), "rest");
  EXPECT_EQ(positional.name_for_position(unlimited - 1), "rest");
}

TEST(positional_options_test, copies_are_independent) {
  po::positional_options_description original;
  original.add("a", 1);
  po::positional_options_description copy = original;
  copy.add("b", 1).add("c", -1);
  EXPECT_EQ(original.max_total_count(), 1u);
  EXPECT_EQ(original.name_for_position(1), "");
  EXPECT_EQ(copy.max_total_count(), unlimited);
  EXPECT_EQ(copy.name_for_position(1), "b");
}
