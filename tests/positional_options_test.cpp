// The positional description: the names it gives each position and the
// limit it reports, for sequences of add calls, huge counts, and null names.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "support/expect_error.hpp"
#include "zorvat/argvane/errors.hpp"
#include "zorvat/argvane/positional_options.hpp"

namespace po = zorvat::argvane;

namespace {

// This is the limit reported when an unlimited name is set. A finite total too large to count ends
// at the same value, so the number alone does not tell the two apart.
constexpr unsigned unlimited = 4294967295u;

}  // namespace

TEST(positional_options_test, names_and_limits_after_add_calls) {
  struct positional_case {
    const char* what;
    // Each pair holds the arguments of one add() call, applied in the order listed.
    std::vector<std::pair<const char*, int>> additions;
    unsigned max_total_count;
    // The names of positions 0, 1, ...; positions past the table are not asked.
    std::vector<std::string> names;
  };
  // The count -1 sets the unlimited name, and other negative counts remove positions from the end
  // whatever name comes with them: after a once and b twice, adding c with -2 removes both b
  // positions. The unlimited name is kept apart from the finite list, so adding c after b still
  // gives a, a, c and then b for the rest.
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
      // The address check shows that add() returns the object itself, which is what makes chained
      // calls work on one description.
      EXPECT_EQ(&positional.add(name, count), &positional);
    }
    EXPECT_EQ(positional.max_total_count(), one.max_total_count);
    // Where the list ends and no unlimited name is set, the name is the empty string, not an
    // error.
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
  // This is position 4294967294, the last one below the reported limit.
  EXPECT_EQ(positional.name_for_position(unlimited - 1), "rest");
}

TEST(positional_options_test, copies_are_independent) {
  po::positional_options_description original;
  original.add("a", 1);
  po::positional_options_description copy = original;
  // The copy gets an entry at position 1 and an unlimited name, so shared state would show in both
  // the limit and the name of the original.
  copy.add("b", 1).add("c", -1);
  EXPECT_EQ(original.max_total_count(), 1u);
  EXPECT_EQ(original.name_for_position(1), "");
  EXPECT_EQ(copy.max_total_count(), unlimited);
  EXPECT_EQ(copy.name_for_position(1), "b");
}

// Counts up to INT_MAX per call cost nothing: the description keeps one
// entry per add call, not one per position. Past 4294967295 positions the
// limit stays at its largest value.
TEST(positional_options_test, huge_counts_are_cheap_and_give_the_same_names) {
  // Only chosen positions are asked here, mainly those on each side of a boundary, since walking
  // them all would take billions of calls.
  struct huge_case {
    const char* what;
    std::vector<std::pair<const char*, int>> additions;
    unsigned max_total_count;
    std::vector<std::pair<unsigned, std::string>> names;  // position, name
  };
  // In the first row, 1 + 100000000 + 2 gives 100000003, with file at positions 1 to 100000000.
  // Twice INT_MAX is 4294967294, which still fits; five more do not, so the limit stays at
  // 4294967295. In the shrinking row, -4 takes three b positions and one a, leaving INT_MAX - 1,
  // and the last call leaves one. INT_MIN needs care because its magnitude does not fit in an int.
  const std::vector<huge_case> cases{
      {"a hundred million files",
       {{"first", 1}, {"file", 100000000}, {"last", 2}},
       100000003,
       {{0, "first"},
        {1, "file"},
        {50000000, "file"},
        {100000000, "file"},
        {100000001, "last"},
        {100000002, "last"},
        {100000003, ""}}},
      {"INT_MAX positions",
       {{"a", INT_MAX}},
       static_cast<unsigned>(INT_MAX),
       {{0, "a"}, {INT_MAX - 1u, "a"}, {INT_MAX, ""}}},
      {"twice INT_MAX positions",
       {{"a", INT_MAX}, {"b", INT_MAX}},
       4294967294u,
       {{INT_MAX - 1u, "a"}, {INT_MAX, "b"}, {4294967293u, "b"}, {4294967294u, ""}}},
      {"more positions than the limit can count",
       {{"a", INT_MAX}, {"b", INT_MAX}, {"c", 5}},
       unlimited,
       {{4294967293u, "b"}, {4294967294u, "c"}}},
      {"shrinking a huge count",
       {{"a", INT_MAX}, {"b", 3}, {"b", -4}, {"a", -(INT_MAX - 2)}},
       1,
       {{0, "a"}, {1, ""}}},
      {"shrinking across several entries",
       {{"a", 2}, {"b", 2}, {"a", 2}, {"c", 0}, {"x", -3}},
       3,
       {{0, "a"}, {1, "a"}, {2, "b"}, {3, ""}}},
      {"the largest negative count empties the list",
       {{"a", INT_MAX}, {"u", -1}, {"a", INT_MIN}},
       unlimited,
       {{0, "u"}, {INT_MAX, "u"}}},
  };
  for (const huge_case& one : cases) {
    SCOPED_TRACE(one.what);
    po::positional_options_description positional;
    for (const auto& [name, count] : one.additions) positional.add(name, count);
    EXPECT_EQ(positional.max_total_count(), one.max_total_count);
    for (const auto& [position, name] : one.names) {
      EXPECT_EQ(positional.name_for_position(position), name) << position;
    }
  }
}

TEST(positional_options_test, a_null_name_is_rejected_before_anything_changes) {
  po::positional_options_description positional;
  positional.add("a", 1);
  // The three counts stand for a finite entry, the unlimited name and a call that would change
  // nothing, so the name must be checked whatever the count is.
  for (const int count : {1, -1, 0}) {
    SCOPED_TRACE(count);
    argvane_test::expect_error<po::error>([&] { positional.add(nullptr, count); },
                                          "positional_options_description::add: null name");
    // A rejected call that still took effect would show here: count 1 would raise the limit to 2,
    // and -1 would make it unlimited.
    EXPECT_EQ(positional.max_total_count(), 1u);
    EXPECT_EQ(positional.name_for_position(0), "a");
    EXPECT_EQ(positional.name_for_position(1), "");
  }
}
