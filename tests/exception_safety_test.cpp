// What a failure leaves behind. After each kind of store() failure (in the
// records or in the defaults) the map holds the records before the failing
// one, fixes no option and applies no default, and a later store() and
// notify() work; after cmdline::run() throws, the engine holds the tokens it
// had not consumed and can run again.
#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "zorvat/argvane.hpp"

namespace zorvat::argvane {
namespace {

using token_list = std::vector<std::string>;

// Runs `body`, which must throw an exception of exactly `type` whose what()
// is `message`.
void expect_failure(const std::function<void()>& body, const std::type_info& type,
                    const std::string& message) {
  try {
    body();
    ADD_FAILURE() << "nothing thrown, expected " << message;
  } catch (const std::exception& failure) {
    EXPECT_EQ(typeid(failure), type) << failure.what();
    EXPECT_EQ(failure.what(), message);
  }
}

// A non-composing semantic that accepts a repeat by replacing the value, so
// that whether store() skips a later record shows in the value: a final
// option keeps its first value, one that is not final takes the new token.
// notify() appends "name=value" to a log.
class replacing_value : public value_semantic {
 public:
  replacing_value(std::string label, token_list* log)
      : option_label(std::move(label)), notify_log(log) {}

  std::string name() const override { return "arg"; }
  unsigned min_tokens() const override { return 1; }
  unsigned max_tokens() const override { return 1; }
  bool is_composing() const override { return false; }
  void parse(any& value_store, const token_list& new_tokens, bool) const override {
    value_store = new_tokens.at(0);
  }
  bool apply_default(any&) const override { return false; }
  void notify(const any& value_store) const override {
    notify_log->push_back(option_label + "=" + std::any_cast<const std::string&>(value_store));
  }

 private:
  std::string option_label;
  token_list* notify_log;
};

struct wanted_record {
  std::string key;
  token_list tokens;
};

class exception_safety_test : public testing::Test {
 protected:
  exception_safety_test() {
    declared.add_options()                                  //
        ("first", new replacing_value("first", &notified))  //
        ("level", value<int>(&level)->set_default(5))       //
        ("count", value<int>())                             //
        ("once", new untyped_value())                       //
        ("text", value<std::string>())                      //
        ("ambig*", new untyped_value())                     //
        ("ambiguous", new untyped_value());
  }

  parsed_options parsed(const std::vector<wanted_record>& wanted) const {
    parsed_options result(&declared);
    for (const wanted_record& fields : wanted) {
      option& record = result.records.emplace_back();
      record.option_key = fields.key;
      record.value_tokens = fields.tokens;
    }
    return result;
  }

  options_description declared;
  token_list notified;
  int level = 0;
};

TEST_F(exception_safety_test, failed_store_keeps_earlier_records_and_fixes_nothing) {
  struct failure_case {
    const char* label;
    std::vector<wanted_record> records;  // "first" comes before the failing record
    bool utf8;
    const std::type_info& type;
    std::string message;
    bool failing_entry_exists;  // the failing key has an (empty) entry afterwards
    std::string failing_key;
  };
  const std::vector<failure_case> cases = {
      {"unknown key",
       {{"first", {"1"}}, {"nope", {"x"}}},
       false,
       typeid(unknown_option),
       "unknown option nope",
       false,
       "nope"},
      {"ambiguous key",
       {{"first", {"1"}}, {"ambiguous", {"x"}}},
       false,
       typeid(ambiguous_option),
       "ambiguous option ambiguous",
       false,
       "ambiguous"},
      {"validation error",
       {{"first", {"1"}}, {"count", {"x"}}},
       false,
       typeid(invalid_option_value),
       "in option 'count': invalid option value 'x'",
       true,
       "count"},
      {"multiple occurrences",
       {{"first", {"1"}}, {"once", {"a"}}, {"once", {"b"}}},
       false,
       typeid(multiple_occurrences),
       "multiple_occurrences",
       true,
       "once"},
      {"conversion failure",
       {{"first", {"1"}}, {"text", {"\xff"}}},
       true,
       typeid(std::logic_error),
       "character conversion failed",
       true,
       "text"},
  };
  for (const failure_case& c : cases) {
    SCOPED_TRACE(c.label);
    variables_map map;
    notified.clear();
    level = 0;
    expect_failure([&] { store(parsed(c.records), map, c.utf8); }, c.type, c.message);

    ASSERT_EQ(map.count("first"), 1u);
    EXPECT_EQ(map["first"].as<std::string>(), "1");
    EXPECT_EQ(map.count("level"), 0u) << "no default applied";
    EXPECT_EQ(map.count(c.failing_key), c.failing_entry_exists ? 1u : 0u);
    if (c.failing_key != "once" && c.failing_entry_exists) {
      EXPECT_TRUE(map.find(c.failing_key)->second.is_empty());
    }
    notify(map);
    EXPECT_EQ(notified, token_list{"first=1"});

    // "first" was not made final: the later record replaces its value.
    store(parsed({{"first", {"2"}}, {"count", {"3"}}, {"text", {"t"}}}), map);
    EXPECT_EQ(map["first"].as<std::string>(), "2");
    EXPECT_EQ(map["count"].as<int>(), 3);
    EXPECT_EQ(map["text"].as<std::string>(), "t");
    EXPECT_TRUE(map["level"].is_defaulted());
    notified.clear();
    notify(map);
    EXPECT_EQ(notified, token_list{"first=2"});
    EXPECT_EQ(level, 5);
  }
}

TEST_F(exception_safety_test, failure_on_a_defaulted_entry_empties_it_until_a_later_store) {
  variables_map map;
  store(parsed({}), map);
  ASSERT_TRUE(map["level"].is_defaulted());

  expect_failure(
      [&] {
        store(parsed({{"level", {"high"}}}), map);
      },
      typeid(invalid_option_value), "in option 'level': invalid option value 'high'");
  ASSERT_EQ(map.count("level"), 1u);
  EXPECT_TRUE(map["level"].is_empty());
  EXPECT_FALSE(map["level"].is_defaulted());
  notify(map);
  EXPECT_EQ(level, 0) << "an emptied entry is not notified";

  store(parsed({{"level", {"7"}}}), map);
  EXPECT_EQ(map["level"].as<int>(), 7);
  EXPECT_FALSE(map["level"].is_defaulted());
  notify(map);
  EXPECT_EQ(level, 7);
}

// A value whose copies throw while copies_fail is set, as a copy that runs
// out of memory would.
struct fragile_value {
  static inline bool copies_fail = false;

  fragile_value() = default;
  fragile_value(const fragile_value& /*other*/) {
    if (copies_fail) throw std::runtime_error("copy failed");
  }
  fragile_value& operator=(const fragile_value& /*other*/) = default;
};

// fragile_value options are only defaulted here; a token is never read.
void validate(any& /*value_store*/, const token_list& /*new_tokens*/, fragile_value*, int) {
  throw error("fragile_value is not read from tokens");
}

// A default that cannot be copied into the map makes store() throw after
// every record was stored: defaults applied before it in the same call are
// taken back, and the stored records are not fixed.
TEST_F(exception_safety_test, failed_default_applies_no_default_and_fixes_nothing) {
  declared.add_options()("fragile", value<fragile_value>()->set_default(fragile_value()))(
      "later", value<int>()->set_default(9));
  variables_map map;
  fragile_value::copies_fail = true;
  expect_failure(
      [&] {
        store(parsed({{"first", {"1"}}}), map);
      },
      typeid(std::runtime_error), "copy failed");
  fragile_value::copies_fail = false;

  EXPECT_EQ(map.size(), 1u) << "no default of that call stays";
  EXPECT_EQ(map["first"].as<std::string>(), "1");
  EXPECT_EQ(map.count("level"), 0u);

  store(parsed({{"first", {"2"}}}), map);
  EXPECT_EQ(map["first"].as<std::string>(), "2") << "first was not fixed by the failed call";
  EXPECT_TRUE(map["level"].is_defaulted());
  EXPECT_EQ(map["later"].as<int>(), 9);
  EXPECT_EQ(map.count("fragile"), 1u);
  store(parsed({{"first", {"3"}}}), map);
  EXPECT_EQ(map["first"].as<std::string>(), "2");
}

TEST_F(exception_safety_test, repeated_record_after_a_failed_store_reaches_the_semantic) {
  variables_map map;
  expect_failure(
      [&] {
        store(parsed({{"once", {"a"}}, {"nope", {}}}), map);
      },
      typeid(unknown_option), "unknown option nope");
  // "once" is not final, so its next record is parsed, and the untyped value
  // rejects the second occurrence instead of the record being skipped.
  expect_failure(
      [&] {
        store(parsed({{"once", {"b"}}}), map);
      },
      typeid(multiple_occurrences), "multiple_occurrences");
  EXPECT_EQ(map["once"].as<std::string>(), "a");
}

// The engine after a throw: the tokens not consumed stay, the records built
// so far are gone, and after a change of settings a second run parses the
// rest, whose records store() accepts.
TEST_F(exception_safety_test, run_after_a_throw_parses_what_remains) {
  options_description engine_options;
  engine_options.add_options()("verbose,v", "")("name", new untyped_value())("verbatim", "");
  positional_options_description one_positional;
  one_positional.add("name", 1);

  struct engine_case {
    const char* label;
    token_list tokens;
    std::function<void(detail::cmdline&)> configure;  // before the first run
    std::function<void(detail::cmdline&)> repair;     // between the runs
    const std::type_info& type;
    std::string message;
    token_list remaining;
    std::vector<std::string> second_run;  // "key[tokens]" of each record
  };
  const auto no_change = [](detail::cmdline&) {};
  const std::vector<engine_case> cases = {
      {"unknown option, then unknown options kept",
       {"-v", "--what", "x", "--name", "n"},
       no_change,
       [](detail::cmdline& engine) { engine.allow_unregistered(); },
       typeid(unknown_option),
       "unknown option what",
       {"x", "--name", "n"},
       {"[x]", "name[n]"}},
      {"ambiguous prefix, then exact names",
       {"--verb", "--name", "n"},
       [](detail::cmdline& engine) { engine.style(command_line_style::common_style); },
       no_change,
       typeid(ambiguous_option),
       "ambiguous option verb",
       {"--name", "n"},
       {"name[n]"}},
      {"hook refuses a token, then the hook is removed",
       {"-v", "stop", "--name", "n"},
       [](detail::cmdline& engine) {
         engine.set_additional_parser(
             [](const std::string& token) -> std::pair<std::string, std::string> {
               if (token == "stop") throw error("hook refused stop");
               return {};
             });
       },
       [](detail::cmdline& engine) { engine.set_additional_parser({}); },
       typeid(error),
       "hook refused stop",
       {"stop", "--name", "n"},
       {"[stop]", "name[n]"}},
      {"too many positional tokens, after every token was consumed",
       {"a", "b"},
       [&](detail::cmdline& engine) { engine.set_positional_options(one_positional); },
       no_change,
       typeid(too_many_positional_options_error),
       "too many positional options",
       {},
       {}},
      {"missing value at the end",
       {"-v", "--name"},
       no_change,
       no_change,
       typeid(invalid_command_line_syntax),
       "required parameter is missing in 'name'",
       {},
       {}},
  };
  for (const engine_case& c : cases) {
    SCOPED_TRACE(c.label);
    detail::cmdline engine(c.tokens);
    engine.set_options_description(engine_options);
    c.configure(engine);
    expect_failure([&] { engine.run(); }, c.type, c.message);
    EXPECT_EQ(engine.remaining_arguments(), c.remaining);

    c.repair(engine);
    parsed_options second(&engine_options);
    second.records = engine.run();
    EXPECT_TRUE(engine.remaining_arguments().empty());
    std::vector<std::string> described;
    for (const option& record : second.records) {
      std::string text = record.option_key + "[";
      for (const std::string& token : record.value_tokens) text += token;
      described.push_back(text + "]");
    }
    EXPECT_EQ(described, c.second_run);
    variables_map map;
    store(second, map);
    notify(map);
    EXPECT_EQ(map.count("name"), c.second_run.empty() ? 0u : 1u);
  }
}

}  // namespace
}  // namespace zorvat::argvane
