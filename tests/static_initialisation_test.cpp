// The library used by a program's own static objects: a namespace-scope
// object whose constructor converts text and parses a wide command line runs
// before main, and one that converts in its destructor runs at exit. Both
// must find the library's machinery ready, whatever the order in which the
// program's and the library's objects are built.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "zorvat/argvane.hpp"

namespace {

namespace po = zorvat::argvane;

// Built before the object below first uses the library, so destroyed after
// everything that first use created: its destructor converts last of all.
struct converts_at_exit {
  converts_at_exit() = default;
  converts_at_exit(const converts_at_exit&) = delete;
  converts_at_exit& operator=(const converts_at_exit&) = delete;
  ~converts_at_exit() {
    // A destructor cannot report to the test; a wrong result or an
    // exception ends the program abnormally, which fails the test run.
    if (zorvat::to_utf8(std::wstring{0x68, 0xE9}) != "h\xC3\xA9") std::abort();
    if (zorvat::from_utf8("h\xC3\xA9") != std::wstring{0x68, 0xE9}) std::abort();
  }
};

// What the conversions and the parse gave while static objects were built.
struct converted_before_main {
  converted_before_main() {
    utf8 = zorvat::to_utf8(std::wstring{0x68, 0xE9, 0x20AC});
    wide = zorvat::from_utf8("h\xC3\xA9\xE2\x82\xAC");

    const std::unique_ptr<po::typed_value<std::wstring, wchar_t>> semantic(
        po::wvalue<std::wstring>());
    po::any holder;
    semantic->parse(holder, {"caf\xC3\xA9"}, true);
    semantic_value = std::any_cast<std::wstring>(holder);

    po::options_description description;
    description.add_options()("name", po::wvalue<std::wstring>(), "a name");
    po::variables_map map;
    po::store(po::wcommand_line_parser(std::vector<std::wstring>{L"--name", L"caf\xE9"})
                  .options(description)
                  .run(),
              map);
    po::notify(map);
    stored_value = map["name"].as<std::wstring>();
  }

  std::string utf8;
  std::wstring wide;
  std::wstring semantic_value;
  std::wstring stored_value;
};

const converts_at_exit at_exit;
const converted_before_main before_main;

}  // namespace

TEST(static_initialisation_test, conversions_and_a_wide_parse_before_main) {
  EXPECT_EQ(before_main.utf8, "h\xC3\xA9\xE2\x82\xAC");
  EXPECT_EQ(before_main.wide, (std::wstring{0x68, 0xE9, 0x20AC}));
  EXPECT_EQ(before_main.semantic_value, L"caf\xE9");
  EXPECT_EQ(before_main.stored_value, L"caf\xE9");
}
