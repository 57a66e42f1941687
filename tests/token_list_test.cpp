// Tests of token_list: the vector operations on each form a list takes
// (empty, an empty vector of its own, one token of its own, one token and
// several tokens of a command line, many tokens of its own), records of a
// parse that outlive the parser and are copied or changed, and store() of a
// given-up result taking a positional list whole.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "../src/records/token_list_access.hpp"
#include "zorvat/argvane.hpp"

namespace zorvat::argvane {
namespace {

using string_vector = std::vector<std::string>;

// The value tokens of a parse of "-x" and `positional`, each positional
// record holding a token that refers into the parser's copy of argv.
parsed_options parse_positional(const string_vector& positional) {
  static options_description declared = [] {
    options_description made;
    made.add_options()(",x", "a switch")("files", value<string_vector>(), "files");
    return made;
  }();
  static positional_options_description names = [] {
    positional_options_description made;
    made.add("files", -1);
    return made;
  }();
  string_vector tokens{"-x"};
  tokens.insert(tokens.end(), positional.begin(), positional.end());
  return command_line_parser(tokens).options(declared).positional(names).run();
}

// The tokens of the positional records of a parse of `positional`, joined
// into one list that refers to them where the parser keeps them.
token_list joined_positional(const string_vector& positional) {
  parsed_options parsed = parse_positional(positional);
  token_list joined = std::move(parsed.records.at(1).value_tokens);
  for (std::size_t index = 2; index < parsed.records.size(); ++index) {
    EXPECT_TRUE(detail::token_list_access::join(joined, parsed.records[index].value_tokens));
  }
  return joined;
}

struct operation_case {
  std::string label;
  std::function<void(token_list&)> change;
  std::function<void(string_vector&)> model;
};

// Every operation is applied to each form of the list and to a vector of the
// same tokens; the two must end the same.
TEST(token_list_test, operations_match_a_vector_in_every_form) {
  const std::vector<operation_case> cases = {
      {"push_back", [](token_list& list) { list.push_back("z"); },
       [](string_vector& model) { model.push_back("z"); }},
      {"push_back of its own token",
       [](token_list& list) {
         if (!list.empty()) list.push_back(list.front());
       },
       [](string_vector& model) {
         if (!model.empty()) model.push_back(model.front());
       }},
      {"emplace_back", [](token_list& list) { list.emplace_back(std::size_t{3}, 'q'); },
       [](string_vector& model) { model.emplace_back(std::size_t{3}, 'q'); }},
      {"insert at the front", [](token_list& list) { list.insert(list.begin(), "f"); },
       [](string_vector& model) { model.insert(model.begin(), "f"); }},
      {"insert a range at the end",
       [](token_list& list) {
         const string_vector more{"m", "n"};
         list.insert(list.end(), more.begin(), more.end());
       },
       [](string_vector& model) {
         model.insert(model.end(), {"m", "n"});
       }},
      {"erase the first",
       [](token_list& list) {
         if (!list.empty()) list.erase(list.begin());
       },
       [](string_vector& model) {
         if (!model.empty()) model.erase(model.begin());
       }},
      {"pop_back",
       [](token_list& list) {
         if (!list.empty()) list.pop_back();
       },
       [](string_vector& model) {
         if (!model.empty()) model.pop_back();
       }},
      {"resize to 2", [](token_list& list) { list.resize(2, "r"); },
       [](string_vector& model) { model.resize(2, "r"); }},
      {"reserve", [](token_list& list) { list.reserve(8); },
       [](string_vector& model) { model.reserve(8); }},
      {"insert an empty range",
       [](token_list& list) {
         const string_vector none;
         list.insert(list.begin(), none.begin(), none.end());
       },
       [](string_vector& /*model*/) {}},
      {"reserve, then push_back",
       [](token_list& list) {
         list.reserve(4);
         list.push_back("after");
       },
       [](string_vector& model) { model.push_back("after"); }},
      {"clear", [](token_list& list) { list.clear(); },
       [](string_vector& model) { model.clear(); }},
      {"assign",
       [](token_list& list) {
         list.assign({"a1", "a2"});
       },
       [](string_vector& model) {
         model.assign({"a1", "a2"});
       }},
      {"change in place",
       [](token_list& list) {
         for (std::string& token : list) token += "!";
       },
       [](string_vector& model) {
         for (std::string& token : model) token += "!";
       }},
  };
  const std::vector<std::pair<std::string, std::function<token_list()>>> forms = {
      {"empty", [] { return token_list(); }},
      {"empty vector of its own",
       [] {
         token_list list;
         list.reserve(2);
         return list;
       }},
      {"one token of its own", [] { return token_list{"own"}; }},
      {"one token of a command line",
       [] { return std::move(parse_positional({"argument"}).records.at(1).value_tokens); }},
      {"tokens of a command line",
       [] {
         return joined_positional({"p", "q", "r"});
       }},
      {"many tokens",
       [] {
         return token_list{"a", "b", "c"};
       }},
  };
  for (const auto& [form, make] : forms) {
    for (const operation_case& current : cases) {
      SCOPED_TRACE(form + ": " + current.label);
      token_list list = make();
      string_vector model(list);
      current.change(list);
      current.model(model);
      EXPECT_EQ(list, model);
      EXPECT_EQ(list.size(), model.size());
      EXPECT_EQ(list.empty(), model.empty());
      EXPECT_GE(list.capacity(), list.size());
      EXPECT_EQ(list.end() - list.begin(), static_cast<std::ptrdiff_t>(model.size()));
      const token_list copy = list;
      EXPECT_EQ(copy, model);
      EXPECT_EQ(string_vector(std::move(list)), model);
      EXPECT_TRUE(list.empty());  // NOLINT(bugprone-use-after-move): the conversion empties it
    }
  }
}

TEST(token_list_test, compares_as_a_vector_in_both_orders) {
  const token_list list{"a", "b"};
  const string_vector same{"a", "b"};
  const string_vector longer{"a", "b", "c"};
  EXPECT_TRUE(list == same && same == list && !(list != same));
  EXPECT_TRUE(list < longer && longer > list && list <= same && same >= list);
  EXPECT_TRUE(token_list{"b"} > list && list < token_list{"b"});
  EXPECT_FALSE(list == token_list{"a"});
  EXPECT_EQ(list.at(1), "b");
  EXPECT_THROW((void)list.at(2), std::out_of_range);
  const string_vector moved = token_list{"x", "y"};
  EXPECT_EQ(moved, (string_vector{"x", "y"}));
}

// Copies and moves of the records of a parse are independent of each other
// and of the parser, which is gone before they are read.
TEST(token_list_test, parsed_tokens_outlive_the_parser_and_copies_are_independent) {
  std::vector<option> records = parse_positional({"one", "two", "three"}).records;
  ASSERT_EQ(records.size(), 4U);
  option copy = records[2];
  copy.value_tokens.front() = "changed";
  records[3].value_tokens.push_back("more");
  option moved = std::move(records[1]);
  EXPECT_EQ(moved.value_tokens, string_vector{"one"});
  EXPECT_TRUE(records[1].value_tokens.empty());  // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(records[2].value_tokens, string_vector{"two"});
  EXPECT_EQ(copy.value_tokens, string_vector{"changed"});
  EXPECT_EQ(records[3].value_tokens, (string_vector{"three", "more"}));
}

// store() of a given-up result takes a trailing positional list whole; the
// values are those of the const form (quotes stripped), also when a copy of
// the records keeps the tokens alive elsewhere.
TEST(token_list_test, store_of_a_given_up_result_takes_a_positional_list_whole) {
  const string_vector positional{"a", "'b c'", "\"d\"", ""};
  const string_vector expected{"a", "b c", "d", ""};
  variables_map kept;
  store(parse_positional(positional), kept);
  EXPECT_EQ(kept["files"].as<string_vector>(), expected);

  parsed_options parsed = parse_positional(positional);
  const std::vector<option> copied = parsed.records;
  std::vector<option> shared_elsewhere;
  shared_elsewhere.push_back(std::move(parsed.records.back()));
  parsed.records.pop_back();
  variables_map partial;
  store(std::move(parsed), partial);
  EXPECT_EQ(partial["files"].as<string_vector>(),
            string_vector(expected.begin(), expected.end() - 1));
  EXPECT_EQ(shared_elsewhere.front().value_tokens, string_vector{""});
  EXPECT_EQ(copied.back().value_tokens, string_vector{""});
}

}  // namespace
}  // namespace zorvat::argvane
