// Declared options: splitting of declared names, storage keys, matching,
// lookup with prefixes and wildcards, ambiguity, groups and copies, null
// arguments, and groups nested far deeper than any stack.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/expect_error.hpp"
#include "zorvat/argvane/errors.hpp"
#include "zorvat/argvane/options_description.hpp"
#include "zorvat/argvane/value_semantic.hpp"

namespace zorvat::argvane {
namespace {

using argvane_test::expect_error;

// A semantic with a fixed parameter name and token count, so that the
// declarations are tested without relying on the library's semantics.
class fixed_semantic : public value_semantic {
 public:
  // The single token count answers both min_tokens() and max_tokens(), so 0 stands for an option
  // without a value and 2 for one that takes exactly two tokens.
  fixed_semantic(std::string parameter, unsigned tokens)
      : parameter_name(std::move(parameter)), token_count(tokens) {}
  std::string name() const override { return parameter_name; }
  unsigned min_tokens() const override { return token_count; }
  unsigned max_tokens() const override { return token_count; }
  bool is_composing() const override { return false; }
  // parse() leaves the value untouched and apply_default() returns false, so this semantic can
  // take part in declaring, naming and matching but cannot deliver a value.
  void parse(any&, const std::vector<std::string>&, bool) const override {}
  bool apply_default(any&) const override { return false; }
  void notify(const any&) const override {}

 private:
  std::string parameter_name;
  unsigned token_count;
};

// One help line in a section whose name column is 24 wide.
std::string row(const std::string& names, const std::string& text) {
  // names may be at most 24 characters long: the subtraction is unsigned, so a longer text would
  // wrap around to a huge count instead of giving no padding. For "  --own ", which has 8
  // characters, 16 spaces follow.
  return names + std::string(24 - names.size(), ' ') + text + "\n";
}

// A collection of options with the given declared names, each taking no value.
options_description declare(const std::vector<const char*>& names) {
  options_description collection;
  // The adder is kept in a variable so that the loop can call it once per name; the order of names
  // becomes the order of the options, which the ambiguity tests rely on.
  auto adder = collection.add_options();
  for (const char* name : names) adder(name, "");
  return collection;
}

// Each row fixes three results of one declared text: the long name, the help form, and the key
// under which a value is stored when the user typed "given".
TEST(options_description_test, declared_names_are_split_at_the_first_comma) {
  struct split_case {
    const char* declared;
    std::string long_name;
    std::string format_name;
    std::string key;  // key() for the name "given"
  };
  // The part before the first comma is the long name, and the first character after it is the
  // short form. So "verbose,vq" shows "-v" and "a,b,c" shows "-b", while a comma with nothing
  // behind it leaves a bare "-". The key is the long name if there is one, else the short form
  // with its dash. A long name holding a star gives back the name that was typed, because one such
  // option can stand for many names.
  const std::vector<split_case> cases = {
      {"help,h", "help", "-h [ --help ]", "help"},
      {"help", "help", "--help", "help"},
      {",v", "", "-v [ -- ]", "-v"},
      {"out,", "out", "- [ --out ]", "out"},
      {"verbose,vq", "verbose", "-v [ --verbose ]", "verbose"},
      {"a,b,c", "a", "-b [ --a ]", "a"},
      {"", "", "--", ""},
      {",", "", "- [ -- ]", "-"},
      {"inc*", "inc*", "--inc*", "given"},
      {"a*b,x", "a*b", "-x [ --a*b ]", "given"},
      {"--odd name", "--odd name", "----odd name", "--odd name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.declared);
    // The raw semantic is handed over to the option, so the test does not delete it.
    const option_description option(c.declared, new fixed_semantic("arg", 0));
    EXPECT_EQ(option.long_name(), c.long_name);
    EXPECT_EQ(option.format_name(), c.format_name);
    EXPECT_EQ(option.key("given"), c.key);
  }
}

// Renaming without a comma replaces the long name alone: "first,f" becomes "second" but still
// prints "-f".
TEST(options_description_test, set_name_without_comma_keeps_the_short_form) {
  option_description option("first,f", new fixed_semantic("arg", 0));
  // set_name() returns the option itself, not a copy, which the address comparison proves.
  EXPECT_EQ(&option.set_name("second"), &option);
  EXPECT_EQ(option.long_name(), "second");
  EXPECT_EQ(option.format_name(), "-f [ --second ]");
}

// Each row calls match() directly on one option, so ambiguity between several options plays no
// part here.
TEST(options_description_test, match_follows_long_short_prefix_and_wildcard_rules) {
  struct match_case {
    const char* declared;
    std::string name;
    bool prefix_allowed;
    bool expected;
  };
  // A short form matches only with its dash: "-h" fits "help,h", while "h" fits merely as a prefix
  // of "help". A star at the end accepts whatever follows the text before it, even nothing, so
  // "inc*" takes "inc" and "include". A star in the middle is an ordinary character, so "a*b"
  // refuses "axb". With prefixes allowed, "in" fits "inc*" because the declared text itself begins
  // with it.
  const std::vector<match_case> cases = {
      {"help,h", "help", false, true},
      {"help,h", "-h", false, true},
      {"help,h", "h", false, false},
      {"help,h", "h", true, true},  // h is a prefix of help
      {"help,h", "hel", false, false},
      {"help,h", "hel", true, true},
      {"help,h", "helpx", true, false},
      {"help,h", "Help", false, false},
      // The empty name names no option: not by an empty short form, not as a
      // prefix, not by a wildcard.
      {"help,h", "", false, false},
      {"help,h", "", true, false},
      {"help", "", false, false},
      {",v", "-v", false, true},
      {",v", "", true, false},  // an empty long name is no prefix target
      {"inc*", "include", false, true},
      {"inc*", "inc", false, true},
      {"inc*", "in", false, false},
      {"inc*", "in", true, true},
      {"inc*", "inc*", false, true},
      {"*", "", false, false},
      {"*", "anything", false, true},
      {"a*b", "a*b", false, true},
      {"a*b", "axb", false, false},
      {"a*b", "a*", false, false},
      {"a*b", "a*", true, true},
      {"out,", "-", false, true},
  };
  for (const auto& c : cases) {
    // The prefix flag belongs in the trace because pairs such as "help,h" with "hel" occur twice
    // with opposite results; the quotes make an empty name visible.
    SCOPED_TRACE(std::string(c.declared) + " / '" + c.name + "' / " +
                 (c.prefix_allowed ? "prefix" : "exact"));
    const option_description option(c.declared, new fixed_semantic("arg", 0));
    EXPECT_EQ(option.match(c.name, c.prefix_allowed), c.expected);
  }
}

TEST(options_description_test, find_returns_the_one_matching_option) {
  // The names overlap on purpose: "foo" begins "foobar", one is a wildcard and the last has no
  // long name at all.
  const auto collection = declare({"help,h", "foo", "foobar", "inc*", ",v"});
  struct find_case {
    std::string name;
    bool prefix_allowed;
    std::string long_name;
    std::string key;
  };
  // "foo" is looked up without prefixes, since with them "foobar" would match as well and the
  // lookup would be ambiguous. "foob" is long enough to leave just "foobar". For "include" the
  // option found is "inc*", but its key is the typed name.
  const std::vector<find_case> cases = {
      {"help", false, "help", "help"},
      {"-h", false, "help", "help"},
      {"foo", false, "foo", "foo"},
      {"foob", true, "foobar", "foobar"},
      {"include", false, "inc*", "include"},
      {"inc", false, "inc*", "inc"},
      {"-v", false, "", "-v"},
      {"he", true, "help", "help"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const option_description& found = collection.find(c.name, c.prefix_allowed);
    EXPECT_EQ(found.long_name(), c.long_name);
    EXPECT_EQ(found.key(c.name), c.key);
    // Both lookups must arrive at the same object, so addresses are compared rather than names.
    EXPECT_EQ(collection.find_nothrow(c.name, c.prefix_allowed), &found);
  }
}

TEST(options_description_test, unknown_names_give_null_or_unknown_option) {
  const auto collection = declare({"help,h", "foo", "foobar"});
  // Not even a wildcard of everything matches the empty name.
  EXPECT_EQ(declare({"help,h", "foo", "*"}).find_nothrow("", true), nullptr);
  // Each name fails for its own reason: "fo" is a mere prefix while prefixes are off, "h" lacks
  // its dash, "-x" is not declared, and "foobarbaz" goes on past "foobar". The loop variable is a
  // std::string so that the message can be built from it with a plus sign.
  for (const std::string name : {"fo", "h", "-x", "foobarbaz"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(collection.find_nothrow(name, false), nullptr);
    expect_error<unknown_option>([&] { collection.find(name, false); }, "unknown option " + name);
  }
}

// A lookup that fits more than one option is an error that carries the keys of two of them, in the
// order of declaration.
TEST(options_description_test, ambiguity_reports_the_first_two_keys_in_order) {
  struct ambiguity_case {
    std::vector<const char*> declared;
    std::string name;
    bool prefix_allowed;
    std::vector<std::string> alternatives;
  };
  // An exact match gets no preference once prefixes are allowed, so "foo" is ambiguous beside
  // "foobar". "al" fits three names, yet only "alpha" and "alps" are reported. Two wildcards that
  // fit "include" both give the typed name as their key, hence the same alternative twice.
  const std::vector<ambiguity_case> cases = {
      {{"foo", "foobar"}, "foo", true, {"foo", "foobar"}},
      {{"alpha", "alps", "alto"}, "al", true, {"alpha", "alps"}},
      {{"same", "same"}, "same", false, {"same", "same"}},
      {{"in*", "inc*"}, "include", false, {"include", "include"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto collection = declare(c.declared);
    // find_nothrow() returns null for an unknown name but still throws for an ambiguous one, so
    // both calls have to give the same error.
    for (const bool throwing : {false, true}) {
      expect_error<ambiguous_option>(
          [&] {
            if (throwing) {
              collection.find(c.name, c.prefix_allowed);
            } else {
              collection.find_nothrow(c.name, c.prefix_allowed);
            }
          },
          "ambiguous option " + c.name,
          [&](const ambiguous_option& failure) {
            EXPECT_EQ(failure.alternative_keys, c.alternatives);
          });
    }
  }
}

// The parameter text depends on the token count: the same name "NUM" is shown for 2 tokens and
// left out for 0.
TEST(options_description_test, format_parameter_shows_the_name_of_a_semantic_with_tokens) {
  EXPECT_EQ(option_description("n", new fixed_semantic("NUM", 2)).format_parameter(), "NUM");
  EXPECT_EQ(option_description("n", new fixed_semantic("NUM", 0)).format_parameter(), "");

  options_description collection;
  // The overload without a semantic makes a switch, which takes no token; the one without a text
  // leaves the description empty.
  collection.add_options()("switch", "a switch")("value", new untyped_value());
  const auto& switch_option = collection.find("switch", false);
  EXPECT_EQ(switch_option.format_parameter(), "");
  EXPECT_EQ(switch_option.semantic()->max_tokens(), 0u);
  EXPECT_EQ(switch_option.description(), "a switch");
  const auto& value_option = collection.find("value", false);
  EXPECT_EQ(value_option.format_parameter(), "arg");
  EXPECT_EQ(value_option.description(), "");
}

// The option is built before arg changes and still shows "FILE", so the text is read at the time
// of formatting and not stored by the constructor.
TEST(options_description_test, the_parameter_text_follows_the_global_arg) {
  const option_description option("value", new untyped_value());
  const std::string saved = arg;
  arg = "FILE";
  const std::string shown = option.format_parameter();
  // arg is shared by the whole process, so it is put back at once; the shown text was taken before
  // that and is checked afterwards.
  arg = saved;
  EXPECT_EQ(shown, "FILE");
}

TEST(options_description_test, the_adder_adopts_the_given_semantic_and_chains) {
  options_description collection;
  const value_semantic* semantic = new fixed_semantic("N", 1);
  auto adder = collection.add_options();
  // The adder returns itself, which is what makes a chain of parenthesised declarations work.
  EXPECT_EQ(&adder("count,c", semantic, "how many"), &adder);
  const auto& option = collection.find("-c", false);
  // Pointer equality shows that the very semantic passed in is kept, not a clone of it.
  EXPECT_EQ(option.semantic().get(), semantic);
  EXPECT_EQ(option.description(), "how many");
}

TEST(options_description_test, a_description_without_semantic_takes_no_value) {
  options_description collection("Hand made");
  // A default-constructed description has neither names, nor semantic, nor text, so the formatting
  // functions must cope with a null semantic.
  collection.add(std::make_shared<option_description>());
  EXPECT_EQ(collection.find_nothrow("", false), nullptr);  // no name finds it
  const option_description& option = *collection.options().at(0);
  EXPECT_EQ(option.semantic(), nullptr);
  EXPECT_EQ(option.format_name(), "--");
  EXPECT_EQ(option.format_parameter(), "");
  std::ostringstream out;
  out << collection;
  // A row without a description ends right after its names and is not padded to the text column.
  EXPECT_EQ(out.str(), "Hand made:\n  -- \n");
}

TEST(options_description_test, a_group_shares_its_options_and_is_copied_as_it_is) {
  options_description main_collection("Main");
  main_collection.add_options()("own", "own option");
  options_description group("Group");
  group.add_options()("first", "1")("second", "2");
  main_collection.add(group);

  const auto& options = main_collection.options();
  // The collection's own option comes first, followed by the group's two in their order.
  ASSERT_EQ(options.size(), 3u);
  EXPECT_EQ(options[0]->long_name(), "own");
  EXPECT_EQ(options[1], group.options()[0]);  // the same object, not a copy
  EXPECT_EQ(options[2], group.options()[1]);

  group.add_options()("third", "3");
  // add() took the group's options as they were at that moment, so "third" reaches the group but
  // not the collection it was added to.
  EXPECT_EQ(main_collection.options().size(), 3u);
  EXPECT_EQ(main_collection.find_nothrow("third", false), nullptr);
  // The group's section shows the copy taken when the group was added; the
  // group options are printed there and not in the collection's own section.
  std::ostringstream out;
  out << main_collection;
  EXPECT_EQ(out.str(), "Main:\n" + row("  --own ", "own option") + "\nGroup:\n" +
                           row("  --first ", "1") + row("  --second ", "2"));
}

// Options climb through two levels: "deep" goes from inner to middle and, already part of middle's
// list, on to outer.
TEST(options_description_test, nested_groups_come_in_with_their_options) {
  options_description inner("Inner");
  inner.add_options()("deep", "d");
  options_description middle("Middle");
  middle.add_options()("mid", "m");
  middle.add(inner);
  options_description outer("Outer");
  outer.add(middle);
  // outer declares nothing itself; its two entries are "mid" and "deep", which middle contributes.
  ASSERT_EQ(outer.options().size(), 2u);
  EXPECT_EQ(&outer.find("deep", false), inner.options()[0].get());
  EXPECT_EQ(&outer.find("mid", false), middle.options()[0].get());
}

// Source and target are the same object here, so add() must stop at the two entries present at the
// start. Following the list while it grows would not end.
TEST(options_description_test, adding_a_collection_to_itself_copies_it_once) {
  options_description collection("Self");
  collection.add_options()("one", "1")("two", "2");
  EXPECT_EQ(&collection.add(collection), &collection);
  ASSERT_EQ(collection.options().size(), 4u);
  // The new entries point at the options already there, so four entries stand for two objects.
  EXPECT_EQ(collection.options()[2], collection.options()[0]);
  EXPECT_EQ(collection.options()[3], collection.options()[1]);
  // Every name now matches two entries: the same option twice.
  expect_error<ambiguous_option>(
      [&] { collection.find("one", false); }, "ambiguous option one",
      [](const ambiguous_option& failure) {
        EXPECT_EQ(failure.alternative_keys, (std::vector<std::string>{"one", "one"}));
      });
  std::ostringstream out;
  out << collection;
  const std::string own_lines = row("  --one ", "1") + row("  --two ", "2");
  // The section appears twice and no more: once for the collection and once for the group, which
  // is a picture of it from before it held any group.
  EXPECT_EQ(out.str(), "Self:\n" + own_lines + "\nSelf:\n" + own_lines);
}

// Copying duplicates the list but shares the options in it, so addresses agree while later
// additions to the original stay out of the copy.
TEST(options_description_test, a_copy_finds_the_very_same_option_objects) {
  options_description original("Original", 60);
  original.add_options()("alpha,a", "first")("beta", new untyped_value(), "second");
  const options_description copy(original);
  original.add_options()("gamma", "added later");

  EXPECT_EQ(&copy.find("-a", false), &original.find("alpha", false));
  EXPECT_EQ(&copy.find("beta", false), &original.find("beta", false));
  EXPECT_EQ(copy.find_nothrow("gamma", false), nullptr);
  EXPECT_EQ(copy.options().size(), 2u);
}

// options() hands out a reference to the collection's own list, which
// follows later additions and assignments.
TEST(options_description_test, the_option_list_follows_additions_and_assignment) {
  options_description collection;
  collection.add_options()("first", "");
  // The reference is taken early and read after each change, so the list must stay the same object
  // throughout.
  const auto& listed = collection.options();
  options_description group;
  group.add_options()("grouped", "");
  collection.add(group);
  collection.add_options()("last", "");
  // Entries follow the order of the calls: the group's option sits between "first" and "last",
  // although those two belong to the collection itself.
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[1], group.options()[0]);
  EXPECT_EQ(listed[2]->long_name(), "last");

  const options_description other = declare({"x", "y"});
  collection = other;
  // Assignment replaces the contents behind the old reference, going from three entries to two,
  // and shares the options of the right-hand side.
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0], other.options()[0]);
  EXPECT_EQ(&collection.find("y", false), other.options()[1].get());
}

// Counts its destructions, so that a test sees whether a semantic handed to
// a failing call was released.
class counted_semantic : public fixed_semantic {
 public:
  // The counter belongs to the caller and must outlive the semantic, because the destructor writes
  // to it.
  explicit counted_semantic(int* destroyed)
      : fixed_semantic("arg", 1), destroyed_count(destroyed) {}
  // One release adds exactly one, so a leak shows up as 0.
  ~counted_semantic() override { ++*destroyed_count; }

 private:
  int* destroyed_count;
};

// Every call that takes a name or a help text rejects a null pointer before
// it changes anything, and releases a semantic handed to it.
TEST(options_description_test, null_names_texts_and_options_are_rejected) {
  options_description collection("Kept", 60);
  collection.add_options()("kept,k", new untyped_value(), "stays as it was");
  // The printed help serves as a snapshot of the collection; comparing it before and after a
  // failing call reveals a half-made change.
  const auto help_of = [](const options_description& printed) {
    std::ostringstream out;
    out << printed;
    return out.str();
  };
  const std::string help_before = help_of(collection);
  int destroyed = 0;
  // The null has the type const char*, because a bare nullptr as second argument would fit both
  // the text overload and the semantic overload of the adder.
  const char* const no_text = nullptr;
  struct null_case {
    const char* label;
    std::function<void()> call;
    std::string message;
    int semantics_released;
  };
  // The name is checked before the text, so a call with both null reports the name. The last
  // number is 1 exactly where a counted_semantic is handed over: the callee has to delete it even
  // though it throws.
  const std::vector<null_case> cases = {
      {"null option", [&] { collection.add(shared_ptr<option_description>()); },
       "options_description::add: null option", 0},
      {"adder, null name and text", [&] { collection.add_options()(no_text, "text"); },
       "options_description_easy_init: null name", 0},
      {"adder, null text", [&] { collection.add_options()("name", no_text); },
       "options_description_easy_init: null description", 0},
      {"adder, null name and semantic",
       [&] { collection.add_options()(no_text, new counted_semantic(&destroyed)); },
       "options_description_easy_init: null name", 1},
      {"adder, null name, semantic and text",
       [&] { collection.add_options()(no_text, new counted_semantic(&destroyed), "text"); },
       "options_description_easy_init: null name", 1},
      {"adder, semantic and null text",
       [&] { collection.add_options()("name", new counted_semantic(&destroyed), no_text); },
       "options_description_easy_init: null description", 1},
      {"adder, everything null",
       [&] {
         collection.add_options()(no_text, static_cast<const value_semantic*>(nullptr), no_text);
       },
       "options_description_easy_init: null name", 0},
      {"constructor, null name",
       [&] { option_description(no_text, new counted_semantic(&destroyed)); },
       "option_description: null name", 1},
      {"constructor, null name and text",
       [&] { option_description(no_text, new counted_semantic(&destroyed), "text"); },
       "option_description: null name", 1},
      {"constructor, null text",
       [&] { option_description("name", new counted_semantic(&destroyed), no_text); },
       "option_description: null description", 1},
      {"set_name", [&] { collection.options()[0]->set_name(no_text); },
       "option_description::set_name: null name", 0},
  };
  for (const null_case& c : cases) {
    SCOPED_TRACE(c.label);
    // The counter runs on through all the rows, so each row looks at the difference.
    const int destroyed_before = destroyed;
    expect_error<error>(c.call, c.message);
    EXPECT_EQ(destroyed - destroyed_before, c.semantics_released);
    EXPECT_EQ(collection.options().size(), 1u);
    EXPECT_EQ(help_of(collection), help_before);
    // The short form must still lead to the first option, which also shows that the failed
    // set_name() row left the names alone.
    EXPECT_EQ(&collection.find("-k", false), collection.options()[0].get());
  }
  // A null semantic is still accepted: an option without one.
  collection.add_options()("bare", static_cast<const value_semantic*>(nullptr), "no semantic");
  EXPECT_EQ(collection.find("bare", false).semantic(), nullptr);
}

// Nesting that no stack could follow: 200,000 collections, each holding one
// option and the previous collection as a group. Building, looking up,
// copying, printing and destroying all take time and memory linear in the
// number of levels and no recursion as deep as the nesting.
TEST(options_description_test, groups_nested_200000_deep_work_like_shallow_ones) {
  constexpr int depth = 200000;
  const auto option_name = [](int level) { return "o" + std::to_string(level); };
  // Each level lives on the heap, so the next one can take its place in the same pointer.
  auto nested = std::make_unique<options_description>("level 0");
  nested->add_options()(option_name(0).c_str(), "x");
  for (int level = 1; level < depth; ++level) {
    auto outer = std::make_unique<options_description>("level " + std::to_string(level));
    outer->add_options()(option_name(level).c_str(), "x");
    // With 200,000 levels, copying the whole list at each step would come to about 20,000,000,000
    // entries, so this call has to share what the previous level already holds.
    outer->add(*nested);
    // The assignment destroys the previous level's object, so outer must keep that level's options
    // and group alive on its own.
    nested = std::move(outer);
  }
  // Every level comes before the levels it holds.
  const auto& options = nested->options();
  ASSERT_EQ(options.size(), static_cast<std::size_t>(depth));
  EXPECT_EQ(options.front()->long_name(), option_name(depth - 1));
  EXPECT_EQ(options.back()->long_name(), option_name(0));
  EXPECT_EQ(&nested->find(option_name(0), false), options.back().get());
  // The lookup is exact because "o19999" is also a prefix of "o199990" to "o199999". Its index is
  // 199999 - 19999 = 180000.
  EXPECT_EQ(&nested->find("o19999", false), options[depth - 1 - 19999].get());
  // The highest level is 199999, so this name is missing even with prefixes allowed.
  EXPECT_EQ(nested->find_nothrow("o200000", true), nullptr);

  const options_description copy(*nested);
  // Six digits are the longest number used, so no other name begins with "o123456" and the prefix
  // lookup is unambiguous.
  EXPECT_EQ(&copy.find(option_name(123456), true), &nested->find(option_name(123456), false));

  std::string expected;
  // The expected text is built from the outermost level inwards, with a blank line before each
  // section but the first.
  for (int level = depth - 1; level >= 0; --level) {
    if (level != depth - 1) expected += "\n";
    expected +=
        "level " + std::to_string(level) + ":\n" + row("  --" + option_name(level) + " ", "x");
  }
  std::ostringstream out;
  out << copy;
  // The comparison is made outside the macro's arguments, so a failure prints a short note instead
  // of two texts of about 8 million characters each.
  EXPECT_TRUE(out.str() == expected) << "the help text differs";
  // Releasing the original must neither recurse through the levels nor take anything from the
  // copy, which is searched afterwards.
  nested.reset();
  EXPECT_EQ(copy.find("o7", false).long_name(), "o7");
}

}  // namespace
}  // namespace zorvat::argvane
