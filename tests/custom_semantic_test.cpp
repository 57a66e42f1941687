// A value semantic of the program's own that declares constraints in its own
// declaration record. This program calls none of typed_value's constraint
// setters anywhere, so the checks must not depend on one having run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zorvat/argvane/detail/value_declaration.hpp"
#include "zorvat/argvane/errors.hpp"
#include "zorvat/argvane/options_description.hpp"
#include "zorvat/argvane/parsers.hpp"
#include "zorvat/argvane/value_semantic.hpp"
#include "zorvat/argvane/variables_map.hpp"

#include "support/expect_error.hpp"

using argvane_test::expect_error;

namespace po = zorvat::argvane;

namespace {

// Takes one token as a string and declares what `record` says.
class declaring_value : public po::value_semantic_codecvt_helper<char> {
 public:
  // The record stays in the object for its whole life, because declaration() gives out a pointer
  // to it; that pointer is valid only as long as the object is.
  explicit declaring_value(po::detail::value_declaration record) : declared(std::move(record)) {}

  std::string name() const override { return "TEXT"; }
  unsigned min_tokens() const override { return 1; }
  unsigned max_tokens() const override { return 1; }
  bool is_composing() const override { return false; }
  bool apply_default(po::any&) const override { return false; }
  void notify(const po::any&) const override {}
  const po::detail::value_declaration* declaration() const override { return &declared; }

 protected:
  // front() needs at least one token, which is what the fixed minimum of 1 stands for; on an empty
  // vector it would be undefined behaviour. What lands in the any is a std::string.
  void xparse(po::any& value_store, const std::vector<std::string>& new_tokens) const override {
    value_store = new_tokens.front();
  }

 private:
  po::detail::value_declaration declared;
};

po::detail::value_declaration required_record() {
  po::detail::value_declaration record;
  record.required = true;
  return record;
}

po::detail::value_declaration needing_record(const std::string& other) {
  po::detail::value_declaration record;
  record.needed_options.push_back(other);
  return record;
}

po::detail::value_declaration excluding_record(const std::string& other) {
  po::detail::value_declaration record;
  record.excluded_options.push_back(other);
  return record;
}

// Starts with an empty map at each call, so values stored for one command line cannot satisfy or
// break a constraint for the next. An error from parsing, store() or notify() passes straight out
// to the caller.
void store_and_notify(const std::vector<std::string>& arguments,
                      const po::options_description& options) {
  po::variables_map map;
  po::store(po::command_line_parser(arguments).options(options).run(), map);
  po::notify(map);
}

TEST(custom_semantic_test, declared_constraints_are_checked_without_any_setter) {
  po::options_description options;
  options.add_options()                                             //
      ("output", new declaring_value(required_record()), "output")  //
      ("key", new declaring_value(needing_record("cert")), "key")   //
      ("cert", new declaring_value({}), "certificate")              //
      ("quiet", new declaring_value(excluding_record("key")), "quiet");

  expect_error<po::required_option>([&] { store_and_notify({}, options); },
                                    "missing required option '--output'");
  // --output is given here so that the required check is met and the missing --cert is the only
  // constraint left to fail.
  expect_error<po::missing_dependency>(
      [&] {
        store_and_notify({"--output", "o", "--key", "k"}, options);
      },
      "option '--key' needs option '--cert'");
  // With --cert present the need of --key is met, which leaves the exclusion. It is declared by
  // quiet alone, yet the message names --key first.
  expect_error<po::option_conflict>(
      [&] {
        store_and_notify({"--output", "o", "--key", "k", "--cert", "c", "--quiet", "q"}, options);
      },
      "options '--key' and '--quiet' cannot be used together");
  // All three constraints hold: --output is there, --key has its --cert, and the exclusion has
  // nothing to act on because --quiet is absent.
  EXPECT_NO_THROW(store_and_notify({"--output", "o", "--key", "k", "--cert", "c"}, options));
}

}  // namespace
