// Tests of value_origin: what each factory holds, the text to_string gives,
// equality, and that copies share the source name instead of copying it.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "zorvat/argvane/origin.hpp"

namespace zorvat::argvane {
namespace {

// These checks run at compile time: if default construction, copying or moving of an origin could
// throw, this test would not build at all, so no run is needed to notice it.
static_assert(std::is_nothrow_default_constructible_v<value_origin>);
static_assert(std::is_nothrow_copy_constructible_v<value_origin>);
static_assert(std::is_nothrow_move_constructible_v<value_origin>);

TEST(origin_test, every_factory_and_its_text) {
  struct origin_case {
    const char* what;
    value_origin origin;
    source_kind kind;
    std::string name;
    int location;
    std::string text;
  };
  const std::vector<origin_case> cases{
      {"none", value_origin(), source_kind::none, "", -1, ""},
      {"argument", value_origin::command_line(3), source_kind::command_line, "", 3,
       "command line argument 3"},
      {"response file line", value_origin::command_line("x.rsp", 3), source_kind::command_line,
       "x.rsp", 3, "x.rsp:3"},
      {"response file, shared name",
       value_origin::command_line(value_origin::share_name("dir/x.rsp"), 1),
       source_kind::command_line, "dir/x.rsp", 1, "dir/x.rsp:1"},
      {"config file", value_origin::config_file("app.ini", 12), source_kind::config_file, "app.ini",
       12, "app.ini:12"},
      {"config file, name as given", value_origin::config_file("../etc/my app.ini", 1),
       source_kind::config_file, "../etc/my app.ini", 1, "../etc/my app.ini:1"},
      {"config stream without a name", value_origin::config_file("", 12), source_kind::config_file,
       "", 12, "config line 12"},
      {"config stream, null name", value_origin::config_file(value_origin::shared_name(), 2),
       source_kind::config_file, "", 2, "config line 2"},
      {"environment", value_origin::environment("APP_PORT"), source_kind::environment, "APP_PORT",
       -1, "environment variable APP_PORT"},
      {"default", value_origin::default_value(), source_kind::default_value, "", -1,
       "default value"},
  };
  for (const origin_case& row : cases) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(row.origin.kind(), row.kind);
    EXPECT_EQ(row.origin.source_name(), row.name);
    EXPECT_EQ(row.origin.location(), row.location);
    EXPECT_EQ(to_string(row.origin), row.text);
  }
}

TEST(origin_test, copies_share_the_source_name) {
  // The test keeps this owner itself, so that it can count owners and compare addresses below.
  const value_origin::shared_name file = value_origin::share_name("app.ini");
  const value_origin line_3 = value_origin::config_file(file, 3);
  const value_origin line_4 = value_origin::config_file(file, 4);
  value_origin copy = line_3;
  // Addresses are compared, not text, because a separately allocated "app.ini" would pass a text
  // comparison.
  EXPECT_EQ(&copy.source_name(), file.get());
  EXPECT_EQ(&line_4.source_name(), file.get());
  // The four owners are file, line_3, line_4 and copy.
  EXPECT_EQ(file.use_count(), 4);

  // Assigning over a copy releases its share and takes the other's.
  copy = value_origin::command_line(2);
  // The owners left are file, line_3 and line_4.
  EXPECT_EQ(file.use_count(), 3);
  EXPECT_EQ(copy.source_name(), "");

  // An empty name is not allocated at all.
  EXPECT_EQ(value_origin::share_name(""), nullptr);
}

TEST(origin_test, equality_compares_kind_location_and_name_text) {
  const value_origin first = value_origin::config_file("app.ini", 3);
  EXPECT_EQ(first, value_origin::config_file("app.ini", 3));  // a name of its own, same text
  EXPECT_NE(first, value_origin::config_file("app.ini", 4));
  EXPECT_NE(first, value_origin::config_file("other.ini", 3));
  // Name and number match here, so only the kind can make the two differ.
  EXPECT_NE(first, value_origin::command_line("app.ini", 3));
  // An empty string and a null shared name both read back as "", so neither form may be told apart
  // from the other.
  EXPECT_EQ(value_origin::config_file("", 3),
            value_origin::config_file(value_origin::shared_name(), 3));
  EXPECT_EQ(value_origin(), value_origin());
  // Both have no name and location -1, which again leaves the kind to decide.
  EXPECT_NE(value_origin(), value_origin::default_value());
}

}  // namespace
}  // namespace zorvat::argvane
