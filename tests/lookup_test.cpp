// Tests of the fast paths behind lookups and storage: the name index of a
// collection gives what a plain scan in declaration order gives (checked
// against one over generated declarations, renames and groups), follows
// options renamed after they were added, and finds names across many
// options; store()'s reuse of keys it has met in one call, and the final
// names of several store() calls.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "support/expect_error.hpp"
#include "zorvat/argvane.hpp"

namespace zorvat::argvane {
namespace {

using argvane_test::expect_error;
using string_list = std::vector<std::string>;

// The key of the option `name` denotes, "" when none does, or the text of
// the ambiguity with its alternatives: "ambiguous: a | b".
std::string lookup(const options_description& declared, const std::string& name, bool prefix) {
  try {
    const option_description* found = declared.find_nothrow(name, prefix);
    return found == nullptr ? std::string() : found->key(name);
  } catch (const ambiguous_option& failure) {
    return "ambiguous: " + failure.alternative_keys.at(0) + " | " + failure.alternative_keys.at(1);
  }
}

TEST(lookup_test, renamed_options_are_found_by_their_new_names) {
  options_description declared;
  declared.add_options()("alpha", "first")("other", "second");
  ASSERT_EQ(lookup(declared, "alpha", false), "alpha");

  declared.options()[0]->set_name("beta,b");
  EXPECT_EQ(lookup(declared, "alpha", false), "");
  EXPECT_EQ(lookup(declared, "beta", false), "beta");
  EXPECT_EQ(lookup(declared, "-b", false), "beta");
  EXPECT_EQ(lookup(declared, "be", true), "beta");

  // An option added later is found beside the renamed one.
  declared.add_options()("gamma", "third");
  EXPECT_EQ(lookup(declared, "beta", false), "beta");
  EXPECT_EQ(lookup(declared, "gamma", false), "gamma");

  *declared.options()[1] = option_description("delta,d", new untyped_value(true), "assigned");
  EXPECT_EQ(lookup(declared, "other", false), "");
  EXPECT_EQ(lookup(declared, "-d", true), "delta");
  EXPECT_EQ(lookup(declared, "del", true), "delta");
}

// The lookup as the plain scan: match() of every option in order, and a
// second match is an ambiguity with the keys of the first two. The found
// option is told by its first place in the list.
std::string scanned(const options_description& declared, const std::string& name, bool prefix) {
  const auto& options = declared.options();
  const option_description* found = nullptr;
  for (const auto& option : options) {
    if (!option->match(name, prefix)) continue;
    if (found != nullptr) return "ambiguous: " + found->key(name) + " | " + option->key(name);
    found = option.get();
  }
  if (found == nullptr) return std::string();
  std::size_t place = 0;
  while (options[place].get() != found) ++place;
  return found->key(name) + " @" + std::to_string(place);
}

// lookup() with the found option's first place in the list.
std::string indexed(const options_description& declared, const std::string& name, bool prefix) {
  std::string key = lookup(declared, name, prefix);
  const option_description* found = nullptr;
  try {
    found = declared.find_nothrow(name, prefix);
  } catch (const ambiguous_option&) {
    return key;
  }
  if (found == nullptr) return key;
  const auto& options = declared.options();
  std::size_t place = 0;
  while (options[place].get() != found) ++place;
  return key + " @" + std::to_string(place);
}

// Generated declarations over a small alphabet, so that equal names,
// prefixes, wildcards ("a*", "*"), stars inside names, short-only options,
// options without names and aliases are frequent; every name of up to three characters
// (with or without a dash) is looked up, with and without prefix matching,
// after adding, after renaming, after adding more, in groups and copies.
TEST(lookup_test, the_index_finds_what_the_plain_scan_finds) {
  std::mt19937 random(20250101u);
  const std::string alphabet = "ab*";
  const auto some_name = [&] {
    std::string name(random() % 4, 'a');
    for (char& c : name) c = alphabet[random() % alphabet.size()];
    if (random() % 3 == 0) name += "," + std::string(1, "ab*-"[random() % 4]);
    if (random() % 16 == 0) name += ",";
    return name;
  };
  std::vector<std::string> queries = {""};
  for (std::size_t first = 0; first < queries.size() && queries.size() < 85; ++first) {
    if (queries[first].size() == 3) continue;
    for (const char c : std::string("ab*-")) queries.push_back(queries[first] + c);
  }
  const auto expect_same = [&](const options_description& declared, const char* stage) {
    SCOPED_TRACE(stage);
    for (const std::string& query : queries) {
      for (const bool prefix : {false, true}) {
        ASSERT_EQ(indexed(declared, query, prefix), scanned(declared, query, prefix))
            << "'" << query << "'" << (prefix ? " (prefix)" : " (exact)");
      }
    }
  };
  // Some options have aliases, names of their own that begin or equal
  // other names just as often.
  const auto some_alias = [&] {
    std::string alias(1 + random() % 3, 'a');
    for (char& c : alias) c = alphabet[random() % alphabet.size()];
    return alias;
  };
  const auto add_some = [&](options_description& declared, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      if (random() % 4 != 0) {
        declared.add_options()(some_name().c_str(), "");
        continue;
      }
      typed_value<std::string>* semantic = value<std::string>()->alias(some_alias());
      if (random() % 2 == 0) semantic->alias(some_alias());
      declared.add_options()(some_name().c_str(), semantic);
    }
  };
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    options_description declared;
    add_some(declared, 1 + random() % 8);
    if (random() % 3 == 0) {
      options_description group;
      add_some(group, 1 + random() % 4);
      options_description inner;
      add_some(inner, random() % 3);
      group.add(inner);
      declared.add(group);
      add_some(declared, random() % 3);
    }
    if (random() % 8 == 0) declared.add(declared);
    expect_same(declared, "added");

    const auto& options = declared.options();
    options[random() % options.size()]->set_name(some_name().c_str());
    expect_same(declared, "renamed");
    *options[random() % options.size()] =
        option_description(some_name().c_str(), new untyped_value(true), "assigned");
    expect_same(declared, "assigned");

    const options_description copy(declared);
    add_some(declared, 1 + random() % 3);
    expect_same(declared, "added after lookups");
    expect_same(copy, "copy");
    options[random() % options.size()]->set_name(some_name().c_str());
    expect_same(copy, "copy after a rename");
    expect_same(declared, "renamed again");
  }
}

// What the command line makes of "--NAME": the key, " negated" for a negated
// name, or the ambiguity or "" as lookup() writes them.
std::string on_command_line(const options_description& declared, const std::string& name,
                            bool prefix) {
  const int style =
      prefix ? command_line_style::common_style
             : command_line_style::common_style & ~command_line_style::name_prefix_matching;
  try {
    const parsed_options parsed = command_line_parser(std::vector<std::string>{"--" + name})
                                      .options(declared)
                                      .style(style)
                                      .run();
    const option& record = parsed.records.at(0);
    return record.option_key + (record.value_tokens.empty() ? "" : " negated");
  } catch (const unknown_option&) {
    return "";
  } catch (const ambiguous_option& failure) {
    return "ambiguous: " + failure.alternative_keys.at(0) + " | " + failure.alternative_keys.at(1);
  }
}

// The same as a scan: an option matches by its names (match()) or, when it
// is negatable and the name is none of its own, by "no-" and a long name or
// an alias that no option declares as a name.
std::string scanned_on_command_line(const options_description& declared, const std::string& name,
                                    bool prefix) {
  const auto declares = [&](const std::string& negated) {
    try {
      return declared.find_nothrow(negated, false) != nullptr;
    } catch (const ambiguous_option&) {
      return true;
    }
  };
  std::vector<std::string> matches;  // keys, "no-" + the key for a negated name
  bool first_negated = false;
  for (const auto& option : declared.options()) {
    if (option->match(name, prefix)) {
      matches.push_back(option->key(name));
      continue;
    }
    const auto* semantic = dynamic_cast<const typed_value<bool>*>(option->semantic().get());
    const std::string& long_name = option->long_name();
    if (semantic == nullptr || !semantic->declaration()->is_negatable || long_name.back() == '*') {
      continue;
    }
    std::vector<std::string> names = semantic->declaration()->aliases();
    names.insert(names.begin(), long_name);
    for (const std::string& own : names) {
      const std::string negated = "no-" + own;
      if (declares(negated)) continue;
      if (prefix ? negated.compare(0, name.size(), name) == 0 : negated == name) {
        if (matches.empty()) first_negated = true;
        matches.push_back("no-" + option->key(name));
        break;
      }
    }
  }
  if (matches.size() >= 2) return "ambiguous: " + matches[0] + " | " + matches[1];
  if (matches.empty()) return "";
  return first_negated ? matches[0].substr(3) + " negated" : matches[0];
}

// Generated negatable switches, with aliases, among options that are named
// "no-" something themselves, and the names a command line may give them.
TEST(lookup_test, the_command_line_finds_negated_names_as_the_plain_scan_finds) {
  std::mt19937 random(20250601u);
  const auto some_word = [&](std::size_t most) {
    std::string word(random() % (most + 1), 'a');
    for (char& c : word) c = "ab"[random() % 2];
    return word;
  };
  std::vector<std::string> queries = {"n", "no", "no-"};
  for (const std::string word : {"", "a", "b", "aa", "ab", "ba", "bb"}) {
    if (!word.empty()) queries.push_back(word);
    queries.push_back("no-" + word);
  }
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    options_description declared;
    for (std::size_t count = 1 + random() % 5; count-- > 0;) {
      std::string name = (random() % 4 == 0 ? "no-" : "") + some_word(2);
      if (name.empty()) name = "a";
      if (random() % 8 == 0) name += "*";
      typed_value<bool>* semantic = bool_switch();
      if (random() % 2 == 0 && name.back() != '*') semantic->negatable();
      if (random() % 3 == 0) semantic->alias((random() % 4 == 0 ? "no-" : "b") + some_word(1));
      declared.add_options()(name.c_str(), semantic, "");
    }
    for (const std::string& query : queries) {
      for (const bool prefix : {false, true}) {
        ASSERT_EQ(on_command_line(declared, query, prefix),
                  scanned_on_command_line(declared, query, prefix))
            << "'" << query << "'" << (prefix ? " (prefix)" : " (exact)");
      }
    }
  }
}

// What a collection that holds an option renamed from `old_long` and
// `old_short` to "renamed,r" finds.
void expect_renamed(const options_description& declared, const std::string& old_long,
                    const std::string& old_short) {
  SCOPED_TRACE(old_long);
  for (const bool prefix : {false, true}) {
    EXPECT_EQ(lookup(declared, old_long, prefix), "");
    EXPECT_EQ(lookup(declared, old_short, prefix), "");
    EXPECT_EQ(lookup(declared, "renamed", prefix), "renamed");
    EXPECT_EQ(lookup(declared, "-r", prefix), "renamed");
  }
  EXPECT_EQ(lookup(declared, "ren", true), "renamed");
}

// A renamed option is found by its new name in every collection that holds
// it, whether that collection looked it up before or not; other collections
// keep their own names.
TEST(lookup_test, a_rename_reaches_every_collection_that_holds_the_option) {
  options_description group("group");
  group.add_options()("shared,s", "");
  options_description first;
  first.add_options()("own", "");
  first.add(group);
  options_description second;
  second.add(group);
  options_description unrelated;
  unrelated.add_options()("shared", "")("other", "");
  for (const options_description* declared : {&group, &first, &second, &unrelated}) {
    ASSERT_EQ(lookup(*declared, "shared", false), "shared");
  }
  const options_description second_copy(second);

  group.options()[0]->set_name("renamed,r");
  const std::vector<const options_description*> holders = {&group, &first, &second, &second_copy};
  for (const options_description* declared : holders) expect_renamed(*declared, "shared", "-s");
  EXPECT_EQ(lookup(first, "own", false), "own");
  EXPECT_EQ(lookup(unrelated, "shared", false), "shared");
  EXPECT_EQ(lookup(unrelated, "renamed", true), "");
}

// The collections that hold an option follow its renames through moves,
// assignments and a collection added to itself; one that is gone or no
// longer holds the option is not told (under ASan a pointer kept to a
// collection that is gone shows).
TEST(lookup_test, renames_follow_moves_and_assignments_and_skip_collections_gone) {
  options_description group;
  group.add_options()("first,f", "")("second", "");
  auto gone = std::make_unique<options_description>(group);
  ASSERT_EQ(lookup(*gone, "first", false), "first");
  gone.reset();

  options_description moved_from;
  moved_from.add(group);
  ASSERT_EQ(lookup(moved_from, "first", false), "first");
  const options_description moved(std::move(moved_from));

  options_description move_assigned;
  move_assigned.add_options()("own", "");
  options_description assigned_from(group);
  ASSERT_EQ(lookup(move_assigned, "own", false), "own");
  ASSERT_EQ(lookup(assigned_from, "first", false), "first");
  move_assigned = std::move(assigned_from);

  options_description dropped;
  dropped.add_options()("dropped", "");
  options_description copy_assigned(dropped);
  ASSERT_EQ(lookup(copy_assigned, "dropped", false), "dropped");
  copy_assigned = group;

  options_description self_added(group);
  self_added.add(self_added);
  ASSERT_EQ(lookup(self_added, "second", false), "ambiguous: second | second");

  group.options()[0]->set_name("renamed,r");
  dropped.options()[0]->set_name("gone");
  const std::vector<const options_description*> holders = {&moved, &move_assigned, &copy_assigned};
  for (const options_description* declared : holders) {
    expect_renamed(*declared, "first", "-f");
    EXPECT_EQ(lookup(*declared, "own", false), "");
    EXPECT_EQ(lookup(*declared, "gone", false), "");
  }
  EXPECT_EQ(lookup(self_added, "first", true), "");
  EXPECT_EQ(lookup(self_added, "-r", false), "ambiguous: renamed | renamed");
  // A moved-from collection is empty, as its contract says.
  // NOLINTNEXTLINE(bugprone-use-after-move)
  for (const options_description* emptied : {&moved_from, &assigned_from}) {
    EXPECT_TRUE(emptied->options().empty());
    EXPECT_EQ(lookup(*emptied, "renamed", false), "");
  }
  EXPECT_EQ(lookup(dropped, "gone", false), "gone");
}

TEST(lookup_test, long_names_sharing_their_start_are_told_apart) {
  options_description declared;
  declared.add_options()("compression-level-fast", "a")("compression-level-best", "b")(
      "compression-method", "c")("abcdefgh", "d")("abcdefghi", "e")("include.*", "f")("x,v", "g")(
      "zyxwvutsrqponmlkj", "h")("zyxwvutsrqponmlk", "i")("zyxwvutsrqponml", "j");
  struct lookup_case {
    std::string name;
    bool prefix;
    std::string expected;
  };
  const std::vector<lookup_case> cases = {
      {"compression-level-f", true, "compression-level-fast"},
      {"compression-level-", true, "ambiguous: compression-level-fast | compression-level-best"},
      {"compression-m", true, "compression-method"},
      {"compression-level", false, ""},
      {"compression-level-best", false, "compression-level-best"},
      {"compression-level-best-x", true, ""},
      {"abcdefgh", false, "abcdefgh"},
      {"abcdefgh", true, "ambiguous: abcdefgh | abcdefghi"},
      {"abcdefghi", true, "abcdefghi"},
      {"abcdefgi", true, ""},
      {"zyxwvutsrqponmlk", false, "zyxwvutsrqponmlk"},
      {"zyxwvutsrqponmlk", true, "ambiguous: zyxwvutsrqponmlkj | zyxwvutsrqponmlk"},
      {"zyxwvutsrqponmlkj", true, "zyxwvutsrqponmlkj"},
      {"zyxwvutsrqponml", false, "zyxwvutsrqponml"},
      {"zyxwvutsrqponmlx", true, ""},
      {"zyxwvutsrqponmlkjx", true, ""},
      {std::string("abcdefgh\0", 9), true, ""},  // a NUL is a character like any other
      {std::string("x\0", 2), false, ""},
      {std::string("zyxwvutsrqponml\0", 16), true, ""},
      {"include.path", false, "include.path"},
      {"include.", false, "include."},
      {"includ", false, ""},
      {"-v", false, "x"},
      {"-v", true, "x"},
      {"x", true, "x"},
      {"", true, ""},  // an empty name matches nothing
  };
  for (const lookup_case& c : cases) {
    SCOPED_TRACE(c.name + (c.prefix ? " (prefix)" : " (exact)"));
    EXPECT_EQ(lookup(declared, c.name, c.prefix), c.expected);
  }
}

// An empty name matches no option: not by the empty short form of a
// long-only option, not by a wildcard, not as the beginning of a long name.
TEST(lookup_test, an_empty_name_matches_nothing) {
  options_description declared;
  declared.add_options()("long-only", "")(",s", "")("*", "")("both,b", "");
  for (const bool prefix : {false, true}) {
    SCOPED_TRACE(prefix ? "prefix" : "exact");
    EXPECT_EQ(declared.find_nothrow("", prefix), nullptr);
    for (const auto& option : declared.options()) EXPECT_FALSE(option->match("", prefix));
  }
  expect_error<unknown_option>([&] { declared.find("", false); }, "unknown option ");
}

TEST(lookup_test, every_option_of_a_long_list_is_found) {
  // 103 options: full groups of four and a tail of three.
  options_description declared;
  std::vector<std::string> names;
  for (int index = 0; index < 103; ++index) {
    names.push_back("option-" + std::to_string(1000 + index));
    declared.add_options()(names.back().c_str(), "one of many");
  }
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EXPECT_EQ(lookup(declared, name, false), name);
    EXPECT_EQ(lookup(declared, name, true), name);
  }
  EXPECT_EQ(lookup(declared, "option-110", true), "ambiguous: option-1100 | option-1101");
  EXPECT_EQ(lookup(declared, "option-1103", true), "");
}

// Many records repeat keys out of order; store() must give each record to
// its own entry, in order, and still reject a second occurrence that is
// far from the first.
TEST(lookup_test, store_gives_repeated_keys_to_their_own_entries) {
  options_description declared;
  declared.add_options()("even", value<string_list>()->set_composing(), "")(
      "odd", value<string_list>()->set_composing(), "")("once", value<int>(), "");
  parsed_options parsed(&declared);
  string_list evens;
  string_list odds;
  for (int index = 0; index < 60; ++index) {
    option& record = parsed.records.emplace_back();
    record.option_key = index % 2 == 0 ? "even" : "odd";
    record.value_tokens = {std::to_string(index)};
    (index % 2 == 0 ? evens : odds).push_back(std::to_string(index));
  }
  variables_map map;
  store(parsed, map);
  EXPECT_EQ(map["even"].as<string_list>(), evens);
  EXPECT_EQ(map["odd"].as<string_list>(), odds);

  parsed.records.insert(parsed.records.begin(), option());
  parsed.records.front().option_key = "once";
  parsed.records.front().value_tokens = {"1"};
  parsed.records.push_back(parsed.records.front());
  variables_map second;
  expect_error<multiple_occurrences>([&] { store(parsed, second); }, "multiple_occurrences");
}

// Names fixed by three store() calls, merged into one sorted list: every
// one of them stays fixed for a later source.
TEST(lookup_test, names_fixed_by_several_stores_all_stay_fixed) {
  const string_list names = {"delta", "b", "echo", "alpha", "c", "zz"};
  options_description declared;
  for (const std::string& name : names) declared.add_options()(name.c_str(), value<int>(), "");
  const auto store_values = [&](variables_map& map, const string_list& chosen, int number) {
    parsed_options parsed(&declared);
    for (const std::string& name : chosen) {
      option& record = parsed.records.emplace_back();
      record.option_key = name;
      record.value_tokens = {std::to_string(number)};
    }
    store(parsed, map);
  };
  variables_map map;
  store_values(map, {"echo", "b"}, 1);
  store_values(map, {"alpha", "zz", "b"}, 2);
  store_values(map, {"c", "delta"}, 3);
  store_values(map, names, 4);
  const std::vector<int> expected = {3, 1, 1, 2, 3, 2};
  for (std::size_t index = 0; index < names.size(); ++index) {
    SCOPED_TRACE(names[index]);
    EXPECT_EQ(map[names[index]].as<int>(), expected[index]);
  }
}

}  // namespace
}  // namespace zorvat::argvane
