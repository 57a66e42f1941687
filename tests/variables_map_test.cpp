// Tests of store(), notify() and the variables maps: source priorities,
// defaults, the state a failed store() leaves, removing entries, chained
// lookups and get(), notification (empty values included) and its order,
// wide results, and the road from a command line to a typed value.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "zorvat/argvane.hpp"

#include "support/expect_error.hpp"

namespace zorvat::argvane {
namespace {

using argvane_test::expect_error;

using token_list = std::vector<std::string>;

// A test semantic that keeps its tokens as a token_list. A composing one
// extends the list, a non-composing one rejects a second occurrence. The
// token "bad" is refused with invalid_option_value. notify() logs
// "label=token,token", so tests see which values were notified and in which
// order.
class list_semantic : public value_semantic {
 public:
  struct settings {
    std::string label;
    bool composing = false;
    std::optional<token_list> default_tokens;
    std::vector<std::string>* notify_log = nullptr;
  };

  explicit list_semantic(settings chosen) : chosen_settings(std::move(chosen)) {}

  std::string name() const override { return "list"; }
  unsigned min_tokens() const override { return 0; }
  unsigned max_tokens() const override { return 32000; }
  bool is_composing() const override { return chosen_settings.composing; }

  void parse(any& value_store, const token_list& new_tokens, bool /*utf8*/) const override {
    if (value_store.has_value() && !chosen_settings.composing) {
      throw multiple_occurrences();
    }
    for (const std::string& token : new_tokens) {
      if (token == "bad") {
        throw invalid_option_value(token);
      }
    }
    token_list tokens =
        value_store.has_value() ? std::any_cast<token_list>(value_store) : token_list();
    tokens.insert(tokens.end(), new_tokens.begin(), new_tokens.end());
    value_store = tokens;
  }

  bool apply_default(any& value_store) const override {
    if (!chosen_settings.default_tokens) {
      return false;
    }
    value_store = *chosen_settings.default_tokens;
    return true;
  }

  void notify(const any& value_store) const override {
    if (chosen_settings.notify_log == nullptr) {
      return;
    }
    std::string entry = chosen_settings.label + "=";
    for (const std::string& token : std::any_cast<const token_list&>(value_store)) {
      entry += (entry.back() == '=' ? "" : ",") + token;
    }
    chosen_settings.notify_log->push_back(entry);
  }

 private:
  settings chosen_settings;
};

struct hand_record {
  std::string key;
  token_list tokens;
};

parsed_options make_result(const options_description* description,
                           const std::vector<hand_record>& records) {
  parsed_options result(description);
  for (const hand_record& wanted : records) {
    option record;
    record.option_key = wanted.key;
    record.value_tokens = wanted.tokens;
    result.records.push_back(record);
  }
  return result;
}

token_list tokens_of(const variables_map& map, const std::string& name) {
  return map[name].as<token_list>();
}

// level: one token, untyped; list: composing; mode and width: defaults
// "fast" and "80"; plugin.*: a wildcard with a default; ,q: a short-only
// switch. Every list_semantic logs its notify() calls into notified.
class variables_map_test : public testing::Test {
 protected:
  variables_map_test() {
    declared.add_options()("level", new untyped_value())(
        "list", make_semantic({"list", true, std::nullopt}))(
        "mode", make_semantic({"mode", false, token_list{"fast"}}))(
        "width", make_semantic({"width", false, token_list{"80"}}))(
        "plugin.*", make_semantic({"plugin", false, token_list{"on"}}))(",q", "quiet");
  }

  list_semantic* make_semantic(list_semantic::settings chosen) {
    chosen.notify_log = &notified;
    return new list_semantic(std::move(chosen));
  }

  void store_records(const std::vector<hand_record>& records) {
    store(make_result(&declared, records), map);
  }

  std::vector<std::string> notified;
  options_description declared;
  variables_map map;
};

TEST_F(variables_map_test, first_source_wins_and_later_records_are_skipped_silently) {
  store_records({{"level", {"3"}}});
  store_records({{"level", {"5"}}, {"-q", {}}});

  EXPECT_EQ(map["level"].as<std::string>(), "3");
  EXPECT_FALSE(map["level"].is_defaulted());
  EXPECT_EQ(map["-q"].as<std::string>(), "");
}

TEST_F(variables_map_test, options_become_final_only_at_the_end_of_a_call) {
  expect_error<multiple_occurrences>(
      [&] {
        store_records({{"level", {"1"}}, {"level", {"2"}}});
      },
      "multiple_occurrences");

  // A composing option never becomes final: each record reaches the holder.
  store_records({{"list", {"a"}}, {"list", {"b"}}});
  store_records({{"list", {"c"}}});
  EXPECT_EQ(tokens_of(map, "list"), (token_list{"a", "b", "c"}));
}

TEST_F(variables_map_test, defaults_yield_to_an_explicit_value_which_then_is_final) {
  store_records({});
  EXPECT_TRUE(map["mode"].is_defaulted());
  EXPECT_EQ(tokens_of(map, "mode"), token_list{"fast"});
  EXPECT_EQ(map.count("level"), 0u);  // untyped values have no default

  store_records({{"mode", {"slow"}}});
  EXPECT_FALSE(map["mode"].is_defaulted());
  EXPECT_EQ(tokens_of(map, "mode"), token_list{"slow"});

  store_records({{"mode", {"other"}}});
  EXPECT_EQ(tokens_of(map, "mode"), token_list{"slow"});
  EXPECT_TRUE(map["width"].is_defaulted());
}

TEST_F(variables_map_test, wildcard_values_are_stored_by_name_and_unnamed_records_ignored) {
  store_records({{"plugin.cache", {"big"}}, {"", {"unnamed.txt"}}});

  EXPECT_EQ(tokens_of(map, "plugin.cache"), token_list{"big"});
  EXPECT_EQ(map.count("plugin.*"), 0u);
  EXPECT_EQ(map.count(""), 0u);
  EXPECT_EQ(map.size(), 3u);  // plugin.cache, mode and width
}

TEST_F(variables_map_test, records_for_undeclared_names_create_no_entry) {
  options_description duplicated;
  duplicated.add_options()("dup", "first")("dup", "second");
  struct case_row {
    const options_description* description;
    std::string key;
    bool unregistered;
    const std::type_info& type;
    std::string message;
  };
  const std::vector<case_row> cases = {
      {&declared, "nope", false, typeid(unknown_option), "unknown option nope"},
      {&declared, "nope", true, typeid(unknown_option), "unknown option nope"},
      {&declared, "lev", false, typeid(unknown_option), "unknown option lev"},  // no prefixes
      {nullptr, "level", false, typeid(unknown_option), "unknown option level"},
      {&duplicated, "dup", false, typeid(ambiguous_option), "ambiguous option dup"},
  };
  for (const case_row& row : cases) {
    SCOPED_TRACE(row.message);
    variables_map fresh;
    parsed_options result = make_result(row.description, {{row.key, {"1"}}});
    result.records[0].is_unregistered = row.unregistered;
    expect_error([&] { store(result, fresh); }, row.type, row.message);
    EXPECT_EQ(fresh.count(row.key), 0u);
    EXPECT_TRUE(fresh.empty());  // no defaults either
  }
}

TEST_F(variables_map_test, notify_runs_in_ascending_byte_order_with_defaulted_entries) {
  store_records({{"plugin.b", {"b"}}, {"plugin.a", {"a"}}, {"plugin.B", {"B"}}, {"level", {"1"}}});
  store_records({{"plugin.Z", {"Z"}}});

  notify(map);

  // level is untyped and notifies nothing; mode and width are defaults.
  EXPECT_EQ(notified, (std::vector<std::string>{"mode=fast", "plugin=B", "plugin=Z", "plugin=a",
                                                "plugin=b", "width=80"}));
  std::vector<std::string> keys;
  for (const auto& entry : map) {
    keys.push_back(entry.first);
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"level", "mode", "plugin.B", "plugin.Z", "plugin.a",
                                            "plugin.b", "width"}));
}

// Each way of removing entries forgets the fixed names of what it removes,
// so a later store() sets those options again; other names stay fixed.
TEST_F(variables_map_test, clear_and_erase_forget_the_names_they_remove) {
  struct removal_case {
    const char* label;
    std::function<void(variables_map&)> remove;
    std::vector<std::string> removed;
  };
  const std::vector<removal_case> cases = {
      {"clear", [](variables_map& values) { values.clear(); }, {"level", "mode", "width"}},
      {"erase by key",
       [](variables_map& values) { EXPECT_EQ(values.erase("level"), 1u); },
       {"level"}},
      {"erase a key not held", [](variables_map& values) { EXPECT_EQ(values.erase("x"), 0u); }, {}},
      {"erase by iterator",
       [](variables_map& values) { values.erase(values.find("mode")); },
       {"mode"}},
      {"erase by constant iterator",
       [](variables_map& values) { values.erase(values.cbegin()); },
       {"level"}},
      {"erase a range",
       [](variables_map& values) { values.erase(values.find("level"), values.find("width")); },
       {"level", "mode"}},
      {"erase a range to the end",
       [](variables_map& values) { values.erase(values.find("mode"), values.cend()); },
       {"mode", "width"}},
      {"erase an empty range",
       [](variables_map& values) { values.erase(values.find("mode"), values.find("mode")); },
       {}},
      {"extract by key",
       [](variables_map& values) { EXPECT_FALSE(values.extract("width").empty()); },
       {"width"}},
      {"extract by iterator",
       [](variables_map& values) { values.extract(values.find("level")); },
       {"level"}},
  };
  const auto value_text = [](const variables_map& values, const std::string& name) {
    const any& held = values[name].holder();
    if (const auto* text = std::any_cast<std::string>(&held)) return *text;
    const auto* tokens = std::any_cast<token_list>(&held);
    return tokens != nullptr ? tokens->front() : std::string("(no value)");
  };
  for (const removal_case& row : cases) {
    SCOPED_TRACE(row.label);
    variables_map values;
    store(make_result(&declared, {{"level", {"3"}}, {"mode", {"slow"}}, {"width", {"90"}}}),
          values);
    row.remove(values);
    store(make_result(&declared, {{"level", {"6"}}, {"mode", {"quick"}}, {"width", {"100"}}}),
          values);

    const std::vector<std::pair<std::string, std::string>> first_and_second = {
        {"level", "3"}, {"mode", "slow"}, {"width", "90"}};
    for (const auto& [name, first_value] : first_and_second) {
      const bool removed =
          std::find(row.removed.begin(), row.removed.end(), name) != row.removed.end();
      const std::string second_value = name == "level" ? "6" : name == "mode" ? "quick" : "100";
      EXPECT_EQ(value_text(values, name), removed ? second_value : first_value) << name;
      EXPECT_FALSE(values[name].is_defaulted()) << name;
    }
  }
}

// get() is this map's own entry or the shared empty value; it never follows
// the chain.
TEST_F(variables_map_test, get_reads_only_the_own_entries) {
  variables_map further;
  further.emplace("name", variable_value(std::string("further"), false));
  variables_map own(&further);
  own.emplace("own", variable_value(std::string("own"), true));

  EXPECT_EQ(own.get("own").as<std::string>(), "own");
  EXPECT_TRUE(own.get("own").is_defaulted());
  EXPECT_TRUE(own.get("name").is_empty());
  EXPECT_EQ(own["name"].as<std::string>(), "further");
  EXPECT_EQ(&own.get("name"), &further.get("absent"));
}

// A semantic that may leave its holder empty on purpose: the token "none"
// stores nothing, "fail" writes into the holder and then refuses the token,
// any other token is stored. notify() logs what it is handed, "(empty)"
// for nothing.
class presence_semantic : public value_semantic {
 public:
  explicit presence_semantic(std::vector<std::string>* log) : notify_log(log) {}

  std::string name() const override { return "arg"; }
  unsigned min_tokens() const override { return 1; }
  unsigned max_tokens() const override { return 1; }
  bool is_composing() const override { return false; }
  void parse(any& value_store, const token_list& new_tokens, bool /*utf8*/) const override {
    if (new_tokens.front() == "fail") {
      value_store = std::string("garbage");
      throw invalid_option_value(new_tokens.front());
    }
    if (new_tokens.front() != "none") value_store = new_tokens.front();
  }
  bool apply_default(any& /*value_store*/) const override { return false; }
  void notify(const any& value_store) const override {
    notify_log->push_back(value_store.has_value() ? std::any_cast<std::string>(value_store)
                                                  : "(empty)");
  }

 private:
  std::vector<std::string>* notify_log;
};

TEST_F(variables_map_test, notify_reaches_empty_values_of_a_store_but_not_failed_entries) {
  options_description local_options;
  local_options.add_options()("kept", new presence_semantic(&notified))(
      "given", new presence_semantic(&notified))("failed", new presence_semantic(&notified))(
      "other", new presence_semantic(&notified));
  variables_map values;
  store(make_result(&local_options, {{"kept", {"none"}}, {"given", {"x"}}}), values);
  expect_error<invalid_option_value>(
      [&] {
        store(make_result(&local_options, {{"other", {"y"}}, {"failed", {"fail"}}}), values);
      },
      "in option 'failed': invalid option value 'fail'");

  ASSERT_EQ(values.count("failed"), 1u);
  EXPECT_TRUE(values["failed"].is_empty()) << "what the failed parse wrote is dropped";
  notify(values);
  // failed, given, kept, other: the failed entry is skipped.
  EXPECT_EQ(notified, (std::vector<std::string>{"x", "(empty)", "y"}));
}

TEST_F(variables_map_test, option_without_a_semantic_takes_no_value) {
  auto bare = std::make_shared<option_description>();
  bare->set_name("bare");
  options_description local_options;
  local_options.add(bare);
  variables_map values;

  store(make_result(&local_options, {}), values);
  EXPECT_EQ(values.count("bare"), 0u);
  store(make_result(&local_options, {{"bare", {}}}), values);
  EXPECT_EQ(values["bare"].as<std::string>(), "");
  notify(values);
}

// The chained lookup for one name: own map first, then the next map.
TEST_F(variables_map_test, chained_lookup_prefers_explicit_values_then_the_earliest_default) {
  enum class state { absent, defaulted, given };
  struct case_row {
    state own;
    state further;
    state last;
    const char* expected;  // the label of the value returned, "" for the empty value
  };
  const std::vector<case_row> cases = {
      {state::given, state::given, state::given, "own"},
      {state::given, state::absent, state::absent, "own"},
      {state::defaulted, state::given, state::absent, "further"},
      {state::defaulted, state::defaulted, state::absent, "own"},
      {state::defaulted, state::absent, state::absent, "own"},
      {state::absent, state::given, state::absent, "further"},
      {state::absent, state::defaulted, state::given, "last"},
      {state::defaulted, state::defaulted, state::given, "last"},
      {state::defaulted, state::absent, state::given, "last"},
      {state::absent, state::absent, state::defaulted, "last"},
      {state::absent, state::absent, state::absent, ""},
  };
  const auto fill = [](variables_map& values, state chosen, const char* label) {
    if (chosen != state::absent) {
      values.emplace("name", variable_value(std::string(label), chosen == state::defaulted));
    }
  };
  for (const case_row& row : cases) {
    SCOPED_TRACE(std::to_string(&row - cases.data()));
    variables_map last;
    variables_map further(&last);
    variables_map own;
    own.next(&further);
    fill(own, row.own, "own");
    fill(further, row.further, "further");
    fill(last, row.last, "last");

    const variable_value& found = own["name"];
    if (*row.expected == '\0') {
      EXPECT_TRUE(found.is_empty());
      EXPECT_FALSE(found.is_defaulted());
    } else {
      EXPECT_EQ(found.as<std::string>(), row.expected);
    }
  }
}

TEST_F(variables_map_test, lookups_pass_over_empty_entries_and_share_one_empty_value) {
  variables_map further;
  further.emplace("held", variable_value(std::string("further"), false));
  variables_map own(&further);
  own.emplace("held", variable_value());  // left empty, as by a failed store()
  const variables_map unrelated{};

  EXPECT_EQ(own["held"].as<std::string>(), "further");
  EXPECT_EQ(&own["missing"], &unrelated["missing"]);
  EXPECT_TRUE(unrelated["missing"].is_empty());
}

TEST_F(variables_map_test, bool_switch_is_true_only_when_given) {
  struct case_row {
    const char* label;
    bool from_command_line;
    std::vector<hand_record> config_records;
    bool expected;
    bool defaulted;
  };
  const std::vector<case_row> cases = {
      {"command line --verbose", true, {}, true, false},
      {"absent", false, {}, false, true},
      {"configuration verbose=off", false, {{"verbose", {"off"}}}, false, false},
  };
  for (const case_row& row : cases) {
    SCOPED_TRACE(row.label);
    bool verbose = !row.expected;
    options_description local_options;
    local_options.add_options()("verbose,v", bool_switch(&verbose), "talk more");
    const std::vector<std::string> arguments =
        row.from_command_line ? std::vector<std::string>{"--verbose"} : std::vector<std::string>{};
    variables_map values;

    store(command_line_parser(arguments).options(local_options).run(), values);
    store(make_result(&local_options, row.config_records), values);
    notify(values);

    EXPECT_EQ(verbose, row.expected);
    EXPECT_EQ(values["verbose"].as<bool>(), row.expected);
    EXPECT_EQ(values["verbose"].is_defaulted(), row.defaulted);
  }
}

TEST_F(variables_map_test, typed_values_report_errors_under_the_option_name) {
  options_description local_options;
  local_options.add_options()("level", value<int>(), "level")("verbose", bool_switch());
  struct case_row {
    std::string key;
    token_list tokens;
    const std::type_info& type;
    std::string message;
  };
  const std::vector<case_row> cases = {
      {"level",
       {"12x"},
       typeid(invalid_option_value),
       "in option 'level': invalid option value '12x'"},
      {"verbose",
       {"maybe"},
       typeid(validation_error),
       "in option 'verbose': 'maybe' doesn't look like a bool value."},
      {"verbose",
       {"on", "off"},
       typeid(validation_error),
       "in option 'verbose': multiple values not allowed"},
  };
  for (const case_row& row : cases) {
    SCOPED_TRACE(row.message);
    variables_map values;
    expect_error<validation_error>(
        [&] {
          store(make_result(&local_options, {{row.key, row.tokens}}), values);
        },
        row.type, row.message,
        [&](const validation_error& failure) { EXPECT_EQ(failure.option_name(), row.key); });
  }
}

TEST_F(variables_map_test, list_values_gather_every_occurrence_of_every_source) {
  options_description local_options;
  local_options.add_options()("include,I", value<token_list>()->set_composing()->set_many_tokens(),
                              "include directories");
  variables_map values;

  // A many-token option takes every token that follows it on a command line.
  store(command_line_parser(token_list{"-I", "a", "b"}).options(local_options).run(), values);
  store(make_result(&local_options, {{"include", {"c"}}, {"include", {"d"}}}), values);

  EXPECT_EQ(values["include"].as<token_list>(), (token_list{"a", "b", "c", "d"}));
}

TEST_F(variables_map_test, wide_result_is_stored_from_its_utf8_copy) {
  options_description local_options;
  local_options.add_options()("name", wvalue<std::wstring>(), "a name");
  parsed_options narrow = make_result(&local_options, {{"name", {"\xC3\xA9"}}});
  const wparsed_options wide(narrow);
  variables_map values;

  store(wide, values);

  EXPECT_EQ(values["name"].as<std::wstring>(), std::wstring(1, wchar_t(0xE9)));
}

TEST_F(variables_map_test, command_line_and_second_source_reach_the_program) {
  int level = 0;
  bool verbose = false;
  std::vector<std::string> notified_levels;
  options_description local_options("Allowed options");
  local_options.add_options()(
      "level", value<int>(&level)->set_default(1)->set_notify_callback([&](const int& seen) {
        notified_levels.push_back(std::to_string(seen));
      }),
      "level")("include,I", value<token_list>()->set_composing()->set_many_tokens(),
               "include directories")("verbose", bool_switch(&verbose), "talk more");
  const token_list arguments = {"--level=4", "--verbose", "-I", "src", "include"};
  variables_map values;

  store(command_line_parser(arguments).options(local_options).run(), values);
  store(make_result(&local_options, {{"level", {"9"}}, {"include", {"lib"}}}), values);
  notify(values);

  EXPECT_EQ(values["level"].as<int>(), 4);
  EXPECT_EQ(level, 4);
  EXPECT_EQ(notified_levels, std::vector<std::string>{"4"});
  EXPECT_TRUE(verbose);
  EXPECT_EQ(values["include"].as<token_list>(), (token_list{"src", "include", "lib"}));
}

// ---------------------------------------------------------------------------
// What a failed store() leaves behind. After each kind of failure (in the
// records or in the defaults) the map holds the records before the failing
// one, fixes no option and applies no default, and a later store() and
// notify() work.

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

// first: replaces on a repeat; level and width: defaults 5 and 80; list:
// composing; count, once, text: one token each; ambig* and ambiguous: a
// name two options match.
class store_failure_test : public testing::Test {
 protected:
  store_failure_test() {
    declared.add_options()                                   //
        ("first", new replacing_value("first", &notified))   //
        ("level", value<int>(&level)->set_default(5))        //
        ("width", value<int>(&width)->set_default(80))       //
        ("list", value<token_list>(&list)->set_composing())  //
        ("count", value<int>())                              //
        ("once", new untyped_value())                        //
        ("text", value<std::string>())                       //
        ("ambig*", new untyped_value())                      //
        ("ambiguous", new untyped_value());
  }

  parsed_options parsed(const std::vector<hand_record>& records) const {
    return make_result(&declared, records);
  }

  options_description declared;
  token_list notified;
  int level = 0;
  int width = 0;
  token_list list;
};

TEST_F(store_failure_test, failed_store_keeps_earlier_records_and_fixes_nothing) {
  struct failure_case {
    const char* label;
    std::vector<hand_record> failing;  // after {"first", "1"} and {"list", "a"}
    bool utf8;
    const std::type_info& type;
    std::string message;
    bool failing_entry_exists;  // the failing key has an (empty) entry afterwards
    std::string failing_key;
  };
  const std::vector<failure_case> cases = {
      {"unknown key",
       {{"nope", {"x"}}},
       false,
       typeid(unknown_option),
       "unknown option nope",
       false,
       "nope"},
      {"ambiguous key",
       {{"ambiguous", {"x"}}},
       false,
       typeid(ambiguous_option),
       "ambiguous option ambiguous",
       false,
       "ambiguous"},
      {"validation error",
       {{"count", {"x"}}},
       false,
       typeid(invalid_option_value),
       "in option 'count': invalid option value 'x'",
       true,
       "count"},
      {"validation error of an option with a default",
       {{"width", {"wide"}}},
       false,
       typeid(invalid_option_value),
       "in option 'width': invalid option value 'wide'",
       true,
       "width"},
      {"multiple occurrences",
       {{"once", {"a"}}, {"once", {"b"}}},
       false,
       typeid(multiple_occurrences),
       "multiple_occurrences",
       true,
       "once"},
      {"conversion failure",
       {{"text", {"\xff"}}},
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
    width = 0;
    list.clear();
    std::vector<hand_record> records = {{"first", {"1"}}, {"list", {"a"}}};
    records.insert(records.end(), c.failing.begin(), c.failing.end());
    records.push_back({"list", {"b"}});  // never reached
    expect_error([&] { store(parsed(records), map, c.utf8); }, c.type, c.message);

    ASSERT_EQ(map.count("first"), 1u);
    EXPECT_EQ(map["first"].as<std::string>(), "1");
    EXPECT_EQ(map["list"].as<token_list>(), token_list{"a"});
    EXPECT_EQ(map.count("level"), 0u) << "no default applied";
    EXPECT_EQ(map.count(c.failing_key), c.failing_entry_exists ? 1u : 0u);
    if (c.failing_key != "once" && c.failing_entry_exists) {
      EXPECT_TRUE(map.find(c.failing_key)->second.is_empty());
      EXPECT_FALSE(map.find(c.failing_key)->second.is_defaulted());
    }
    notify(map);
    EXPECT_EQ(notified, token_list{"first=1"});
    EXPECT_EQ(list, token_list{"a"});

    // "first" was not made final: the later record replaces its value; the
    // composing list goes on where the failed call left it.
    store(parsed({{"first", {"2"}}, {"count", {"3"}}, {"text", {"t"}}, {"list", {"c"}}}), map);
    EXPECT_EQ(map["first"].as<std::string>(), "2");
    EXPECT_EQ(map["count"].as<int>(), 3);
    EXPECT_EQ(map["text"].as<std::string>(), "t");
    EXPECT_TRUE(map["level"].is_defaulted());
    notified.clear();
    notify(map);
    EXPECT_EQ(notified, token_list{"first=2"});
    EXPECT_EQ(level, 5);
    EXPECT_EQ(list, (token_list{"a", "c"}));
    EXPECT_EQ(width, c.failing_key == "width" ? 0 : 80) << "an emptied entry gets no default";
  }
}

TEST_F(store_failure_test, failure_on_a_defaulted_entry_empties_it_until_a_later_store) {
  variables_map map;
  store(parsed({}), map);
  ASSERT_TRUE(map["level"].is_defaulted());

  expect_error<invalid_option_value>(
      [&] {
        store(parsed({{"level", {"high"}}}), map);
      },
      "in option 'level': invalid option value 'high'");
  ASSERT_EQ(map.count("level"), 1u);
  EXPECT_TRUE(map["level"].is_empty());
  EXPECT_FALSE(map["level"].is_defaulted());
  notify(map);
  EXPECT_EQ(level, 0) << "an emptied entry is not notified";
  EXPECT_EQ(width, 80) << "the other defaults are";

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
TEST_F(store_failure_test, failed_default_applies_no_default_and_fixes_nothing) {
  declared.add_options()("fragile", value<fragile_value>()->set_default(fragile_value()))(
      "later", value<int>()->set_default(9));
  variables_map map;
  fragile_value::copies_fail = true;
  expect_error<std::runtime_error>([&] { store(parsed({{"first", {"1"}}}), map); }, "copy failed");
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

TEST_F(store_failure_test, repeated_record_after_a_failed_store_reaches_the_semantic) {
  variables_map map;
  expect_error<unknown_option>(
      [&] {
        store(parsed({{"once", {"a"}}, {"nope", {}}}), map);
      },
      "unknown option nope");
  // "once" is not final, so its next record is parsed, and the untyped value
  // rejects the second occurrence instead of the record being skipped.
  expect_error<multiple_occurrences>(
      [&] {
        store(parsed({{"once", {"b"}}}), map);
      },
      "multiple_occurrences");
  EXPECT_EQ(map["once"].as<std::string>(), "a");
}

// Storing a result that is given up gives the values, errors and entries
// the const form gives, for the string semantics whose tokens it moves and
// for the others; the records are released after success only.
TEST(given_up_store_test, results_store_as_copied_ones) {
  std::vector<std::string> files;
  options_description options;
  options.add_options()("name", value<std::string>(), "")(
      "file", value<std::vector<std::string>>(&files), "")(
      "tag", value<std::vector<std::string>>()->set_composing(), "")("level", value<int>(), "");
  positional_options_description positions;
  positions.add("file", -1);
  const auto parse = [&](const std::vector<std::string>& tokens) {
    return command_line_parser(tokens).options(options).positional(positions).run();
  };
  struct store_case {
    const char* what;
    std::vector<std::string> tokens;
  };
  const std::vector<store_case> cases{
      {"quotes", {"--name='a b'", "\"x\"", "'", "--tag", "\"\"", "y", "--tag=t", "--level", "4"}},
      {"a string twice", {"--name=a", "--name=b"}},
      {"a list around other options", {"a", "--tag=1", "b", "c", "--tag", "2", "d"}},
      {"a bad number after strings", {"a", "b", "--name", "n", "--level=x"}},
  };
  for (const store_case& row : cases) {
    SCOPED_TRACE(row.what);
    const parsed_options kept = parse(row.tokens);
    variables_map by_copy;
    variables_map by_move;
    std::string copy_failure;
    std::string move_failure;
    try {
      store(kept, by_copy);
    } catch (const error& failure) {
      copy_failure = failure.what();
    }
    parsed_options given_up = parse(row.tokens);
    try {
      store(std::move(given_up), by_move);
    } catch (const error& failure) {
      move_failure = failure.what();
    }
    EXPECT_EQ(move_failure, copy_failure);
    // After a throw the result keeps its records; after success none (what
    // store() leaves in the moved-from result is part of its contract).
    EXPECT_EQ(given_up.records.size(),  // NOLINT(bugprone-use-after-move)
              copy_failure.empty() ? 0 : kept.records.size());
    ASSERT_EQ(by_move.size(), by_copy.size());
    for (const auto& [key, entry] : by_copy) {
      SCOPED_TRACE(key);
      const variable_value& moved = by_move[key];
      EXPECT_EQ(moved.is_empty(), entry.is_empty());
      EXPECT_EQ(moved.origin(), entry.origin());
      if (const auto* text = std::any_cast<std::string>(&entry.holder())) {
        EXPECT_EQ(moved.as<std::string>(), *text);
      } else if (const auto* list = std::any_cast<std::vector<std::string>>(&entry.holder())) {
        EXPECT_EQ(moved.as<std::vector<std::string>>(), *list);
      } else if (const auto* number = std::any_cast<int>(&entry.holder())) {
        EXPECT_EQ(moved.as<int>(), *number);
      }
    }
  }

  // A composing list extended by a second given-up result, and a wide one.
  variables_map map;
  store(parse({"--tag=a", "f"}), map);
  store(parse({"--tag", "'b'", "--tag=c"}), map);
  EXPECT_EQ(map["tag"].as<std::vector<std::string>>(), (std::vector<std::string>{"a", "b", "c"}));
  wparsed_options wide = wcommand_line_parser(std::vector<std::wstring>{L"--tag=w", L"g"})
                             .options(options)
                             .positional(positions)
                             .run();
  store(std::move(wide), map);
  EXPECT_TRUE(wide.records.empty());  // NOLINT(bugprone-use-after-move): store's contract
  EXPECT_TRUE(wide.utf8_copy.records.empty());
  EXPECT_EQ(map["tag"].as<std::vector<std::string>>().size(), 4U);
  notify(map);
  EXPECT_EQ(files, (std::vector<std::string>{"f"}));
}

// store() inserts into a map that starts empty by the declared keys' order,
// and searches a map that holds entries already: both must give the same
// entries. `~` sorts after every key used here and stands for an entry the
// program put in by hand.
TEST(store_into_empty_map_test, gives_the_entries_a_filled_map_gets) {
  struct entry_seen {
    std::string key;
    std::string value;
    bool defaulted;
    bool operator==(const entry_seen& other) const {
      return key == other.key && value == other.value && defaulted == other.defaulted;
    }
  };
  const auto entries_of = [](const variables_map& map) {
    std::vector<entry_seen> seen;
    for (const auto& [key, entry] : map) {
      if (key == "~") continue;
      const auto* text = std::any_cast<std::string>(&entry.holder());
      seen.push_back({key, text != nullptr ? *text : "(none)", entry.is_defaulted()});
    }
    return seen;
  };
  const auto text_option = [](const char* name, const char* fallback) {
    return std::make_shared<option_description>(name, value<std::string>()->set_default(fallback),
                                                "");
  };
  struct store_case {
    const char* what;
    std::function<void(options_description&)> declare;
    std::vector<hand_record> records;
    std::vector<entry_seen> expected;  // empty: only compared between the maps
  };
  const std::vector<store_case> cases{
      {"two options share a key: the first default wins",
       [&](options_description& declared) {
         declared.add(text_option("mode", "first"));
         declared.add(text_option("mode", "second"));
         declared.add(text_option("able", "a"));
       },
       {},
       {{"able", "a", true}, {"mode", "first", true}}},
      {"a wildcard's entry among defaults",
       [&](options_description& declared) {
         declared.add(text_option("zeta", "z"));
         declared.add(text_option("plug.*", "p"));
         declared.add(text_option("alpha", "a"));
       },
       {{"plug.b", {"x"}}},
       {{"alpha", "a", true}, {"plug.b", "x", false}, {"zeta", "z", true}}},
      {"a short form as the key beside the option's own key",
       [&](options_description& declared) {
         declared.add(text_option("verbose,v", "no"));
         declared.add(text_option("level,l", "1"));
       },
       {{"-v", {"yes"}}, {"level", {"3"}}},
       {{"-v", "yes", false}, {"level", "3", false}, {"verbose", "no", true}}},
      {"more options than the call holds inline, given in reverse",
       [&](options_description& declared) {
         for (int number = 0; number < 70; ++number) {
           const std::string name = "o" + std::to_string(100 + (number * 37) % 70);
           declared.add(text_option(name.c_str(), "d"));
         }
       },
       {{"o169", {"x"}}, {"o150", {"y"}}, {"o120", {"z"}}, {"o100", {"w"}}},
       {}},
  };
  for (const store_case& row : cases) {
    SCOPED_TRACE(row.what);
    options_description declared;
    row.declare(declared);
    variables_map empty_at_start;
    store(make_result(&declared, row.records), empty_at_start);
    variables_map filled;
    filled.insert({"~", variable_value(std::string("hand"), false)});
    store(make_result(&declared, row.records), filled);
    const std::vector<entry_seen> seen = entries_of(empty_at_start);
    EXPECT_TRUE(seen == entries_of(filled));
    if (!row.expected.empty()) {
      EXPECT_TRUE(seen == row.expected);
    } else {
      EXPECT_EQ(seen.size(), 70U);
      EXPECT_EQ(empty_at_start["o150"].as<std::string>(), "y");
      EXPECT_TRUE(empty_at_start["o151"].is_defaulted());
    }
  }
}

// A rename after a store takes effect at the next store: the key order
// store() keeps for a collection follows the new names.
TEST(store_into_empty_map_test, follows_a_rename_between_stores) {
  options_description declared;
  const auto renamed =
      std::make_shared<option_description>("old", value<std::string>()->set_default("r"), "");
  declared.add(renamed);
  declared.add_options()("middle", value<std::string>()->set_default("m"), "");
  variables_map before;
  store(make_result(&declared, {}), before);
  renamed->set_name("zzz");
  variables_map after;
  store(make_result(&declared, {{"middle", {"given"}}}), after);
  EXPECT_EQ(after.count("old"), 0U);
  EXPECT_EQ(after["zzz"].as<std::string>(), "r");
  EXPECT_EQ(after["middle"].as<std::string>(), "given");
  EXPECT_EQ(after.size(), 2U);
}

}  // namespace
}  // namespace zorvat::argvane
