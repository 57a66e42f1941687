// Subcommands: a command set's declarations, parse_command_line against it
// (selection, nesting, prefixes, unknown and ambiguous commands), the
// diagnostics of those errors, and the help of the set and of one command.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "zorvat/argvane/command_line_style.hpp"
#include "zorvat/argvane/diagnostics.hpp"
#include "zorvat/argvane/errors.hpp"
#include "zorvat/argvane/origin.hpp"
#include "zorvat/argvane/parsers.hpp"
#include "zorvat/argvane/subcommand.hpp"
#include "zorvat/argvane/token_list.hpp"
#include "zorvat/argvane/value_semantic.hpp"
#include "zorvat/argvane/variables_map.hpp"

#include "../src/records/token_list_access.hpp"
#include "support/expect_error.hpp"

using argvane_test::expect_error;

namespace zorvat::argvane {
namespace {

namespace style = command_line_style;
using texts = std::vector<std::string>;

// vcs: globals -C DIR and --verbose; commands commit (-m TEXT, --all),
// show, stash (-p) and remote (--verbose of its own) with add NAME URL
// (--verbose of its own, --fetch) and remove NAME.
class vcs_commands : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each TEST_F, so this tree is made afresh per test. That is
  // why tests may add commands, give aliases or switch on global_options_anywhere without changing
  // what the next test sees.
  vcs_commands() {
    commands.options().add_options()                         //
        ("directory,C", value<std::string>(), "run in DIR")  //
        ("verbose,v", "say more");
    // The returned reference is used while more siblings are added later on, so add_subcommand
    // must not move commands that already exist.
    subcommand& commit = commands.add_subcommand("commit", "record changes");
    commit.options().add_options()                                 //
        ("message,m", value<std::string>(), "the commit message")  //
        ("all,a", "commit every changed file");
    commands.add_subcommand("show", "show an object");
    // show and stash share the first letter so that "s" is ambiguous. --patch exists on stash
    // alone, which makes it a known name that commit must still refuse.
    commands.add_subcommand("stash", "put changes aside").options().add_options()("patch,p", "");
    subcommand& remote = commands.add_subcommand("remote", "manage remotes");
    remote_command = &remote;
    // verbose is declared at three levels on purpose: a switch for the set, a switch here and an
    // integer on add. The differing texts and value types let tests tell which declaration a
    // record or a lookup ended up with.
    remote.options().add_options()("verbose,v", "remote: name the URLs");
    subcommand& add = remote.add_subcommand("add", "add a remote");
    add.options().add_options()                              //
        ("verbose,v", value<int>(), "add: how much to say")  //
        ("fetch,f", "fetch at once")                         //
        ("name", value<std::string>(), "")                   //
        ("url", value<std::string>(), "");
    // One word goes to name and the next to url. The order of the add calls is the order on the
    // command line, so "origin u" gives name[origin]#0 and url[u]#1.
    add.positional().add("name", 1).add("url", 1);
    subcommand& remove = remote.add_subcommand("remove", "remove a remote");
    remove.options().add_options()("name", value<std::string>(), "");
    remove.positional().add("name", 1);
  }

  // Puts the program name in argv[0], so the first token is command line argument 1 and the
  // numbers expected below count from there. The argv pointers borrow the caller's strings, which
  // are often temporaries gone before the result is read, so the result has to hold its own text.
  command_parse_result parse(const texts& tokens, int with_style = 0) const {
    std::vector<const char*> argv{"vcs"};
    for (const std::string& token : tokens) argv.push_back(token.c_str());
    return parse_command_line(static_cast<int>(argv.size()), argv.data(), commands, with_style);
  }

  // The command remote, which the fixture declares.
  subcommand& find_remote() { return *remote_command; }

  command_set commands{"vcs"};
  // Points into commands, so it is valid only while that set lives and keeps remote.
  subcommand* remote_command = nullptr;
};

// key, each value token in brackets, #position.
texts describe(const parsed_options& parsed) {
  // A record with key name, token origin and position 0 becomes "name[origin]#0"; a switch has no
  // tokens and becomes just "verbose". One string per record lets a whole parse be compared as a
  // list, order included.
  texts described;
  for (const option& record : parsed.records) {
    std::string text = record.option_key;
    for (const std::string& token : record.value_tokens) text += "[" + token + "]";
    // Position -1 marks a record that came from a named option, so only positional words get the #
    // suffix.
    if (record.position != -1) text += "#" + std::to_string(record.position);
    described.push_back(text);
  }
  return described;
}

// Each row gives a command line and the three parts it must be split into: records of the set's
// own options, the chosen command names from the outside in, and the records of the commands on
// that path.
TEST_F(vcs_commands, selection_and_nesting) {
  // Clearing the one bit keeps the rest of the common style, so rows with this style differ from
  // the prefix rows only in how names are matched.
  const int exact = style::common_style & ~style::name_prefix_matching;
  const int prefixes = style::common_style;  // name_prefix_matching is part of it
  struct selection_case {
    texts tokens;
    int style;
    texts global;
    texts command;
    texts command_options;
  };
  // Traced for "-v remote -v add -v 2 origin u -f": the first -v is the set's, the second is
  // remote's switch, and the third belongs to add, whose integer takes the 2. The two words left
  // fill add's positionals, and -f is still read as an option after them.
  const std::vector<selection_case> cases = {
      {{}, 0, {}, {}, {}},
      {{"-v", "-C", "src"}, 0, {"verbose", "directory[src]"}, {}, {}},
      {{"-C", "src", "commit", "-m", "x", "-a"},
       0,
       {"directory[src]"},
       {"commit"},
       {"message[x]", "all"}},
      // A global's name after the command is the command's, and is unknown there.
      {{"show"}, 0, {}, {"show"}, {}},
      // Options between "remote" and "add" are remote's and come first.
      {{"-v", "remote", "-v", "add", "-v", "2", "origin", "u", "-f"},
       0,
       {"verbose"},
       {"remote", "add"},
       {"verbose", "verbose[2]", "name[origin]#0", "url[u]#1", "fetch"}},
      {{"remote", "-v"}, 0, {}, {"remote"}, {"verbose"}},
      {{"remote", "remove", "origin"}, 0, {}, {"remote", "remove"}, {"name[origin]#0"}},
      // "--" ends the options of a level; the next token still names the command.
      {{"-v", "--", "commit", "-m", "x"}, 0, {"verbose"}, {"commit"}, {"message[x]"}},
      // Prefixes only with name_prefix_matching; an exact name always wins.
      {{"com", "-m", "x"}, prefixes, {}, {"commit"}, {"message[x]"}},
      {{"rem", "a", "n", "u"}, prefixes, {}, {"remote", "add"}, {"name[n]#0", "url[u]#1"}},
      {{"remote", "remove", "n"}, prefixes, {}, {"remote", "remove"}, {"name[n]#0"}},
      {{"commit", "-m", "x"}, exact, {}, {"commit"}, {"message[x]"}},
  };
  for (const selection_case& each : cases) {
    SCOPED_TRACE(::testing::PrintToString(each.tokens));
    const command_parse_result result = parse(each.tokens, each.style);
    EXPECT_EQ(describe(result.global), each.global);
    EXPECT_EQ(result.command, each.command);
    EXPECT_EQ(describe(result.command_options), each.command_options);
    // These two checks compare addresses. Global records refer to the set's own description, which
    // must therefore outlive them, while command records refer to a description that the result
    // itself holds.
    EXPECT_EQ(result.global.source_description, &commands.options());
    EXPECT_EQ(result.command_options.source_description, result.command_description.get());
  }
}

// Checks the exact error type, its short text, the argument it points at and the full diagnostic.
// The diagnostic adds the place and, where a similar name exists, a suggestion to the short text.
TEST_F(vcs_commands, unknown_and_ambiguous_commands) {
  const int exact = style::common_style & ~style::name_prefix_matching;
  const int prefixes = style::common_style;
  struct failing_case {
    texts tokens;
    int style;
    // A reference because std::type_info cannot be copied; the objects that typeid yields live
    // until the program ends, so it cannot dangle.
    const std::type_info& type;
    std::string what;
    int argument;
    std::string diagnostic;
  };
  // The argument number counts every token before the bad name, values of options too: in "-C d
  // remote ad x" the name "ad" is argument 4. In "remote re x" the exact style matters, since with
  // prefixes "re" would select remove.
  const std::vector<failing_case> cases = {
      {{"comit"},
       0,
       typeid(unknown_command),
       "unknown command 'comit'",
       1,
       "unknown command 'comit' (command line argument 1); did you mean 'commit'?"},
      {{"-C", "d", "remote", "ad", "x"},
       exact,
       typeid(unknown_command),
       "unknown command 'ad'",
       4,
       "unknown command 'ad' (command line argument 4); did you mean 'add'?"},
      // Without prefix matching a prefix is no name.
      {{"com"},
       exact,
       typeid(unknown_command),
       "unknown command 'com'",
       1,
       "unknown command 'com' (command line argument 1); did you mean 'commit'?"},
      {{"xyzzy"},
       prefixes,
       typeid(unknown_command),
       "unknown command 'xyzzy'",
       1,
       "unknown command 'xyzzy' (command line argument 1)"},
      {{"-v", "s"},
       prefixes,
       typeid(ambiguous_option),
       "ambiguous option s",
       2,
       "ambiguous option s: could be 'show' or 'stash' (command line argument 2)"},
      {{"remote", "re", "x"},
       exact,
       typeid(unknown_command),
       "unknown command 're'",
       2,
       "unknown command 're' (command line argument 2); did you mean 'remove'?"},
      // Suggestions come from the level where the name stands.
      {{"remote", "comit"},
       prefixes,
       typeid(unknown_command),
       "unknown command 'comit'",
       2,
       "unknown command 'comit' (command line argument 2)"},
  };
  for (const failing_case& each : cases) {
    SCOPED_TRACE(::testing::PrintToString(each.tokens));
    // The rows mix two error classes, so the lambda takes the common base and the class is checked
    // through each.type.
    expect_error<error>([&] { parse(each.tokens, each.style); }, each.type, each.what,
                        [&](const error& thrown) {
                          EXPECT_EQ(thrown.origin(), value_origin::command_line(each.argument));
                          EXPECT_EQ(diagnostic(thrown), each.diagnostic);
                        });
  }
  // Catches the derived class this time, because the alternatives are not reachable through the
  // base. They come in the order of declaration, show before stash.
  expect_error<ambiguous_option>([&] { parse({"s"}, prefixes); }, "ambiguous option s",
                                 [](const ambiguous_option& thrown) {
                                   EXPECT_EQ(thrown.alternative_keys, (texts{"show", "stash"}));
                                   // The text says "option" even for commands, so this kind is
                                   // what tells a caller that the alternatives are command names.
                                   EXPECT_EQ(thrown.alternatives_kind(),
                                             ambiguous_option::alternative_kind::command_names);
                                 });
  // The options of a level are checked with that level's declarations.
  expect_error<unknown_option>(
      [&] {
        // --all is commit's own and is accepted; --patch belongs to stash, a sibling outside the
        // chosen path, so it is unknown here.
        parse({"commit", "--all", "--patch"});
      },
      "unknown option patch");
}

// Follows the description built for a path into store() and notify(): how shared names are merged,
// what type a value gets, and how long the description lives.
TEST_F(vcs_commands, the_path_description_stores_every_level) {
  const command_parse_result result =
      parse({"-C", "src", "remote", "add", "-v", "3", "origin", "u"});
  // The deeper declaration of a shared name is the one kept.
  const options_description& description = *result.command_description;
  // remote declares one option and add four, five in total; verbose is in both and is kept once,
  // which leaves four.
  EXPECT_EQ(description.options().size(), 4u);
  EXPECT_EQ(description.find("verbose", false).description(), "add: how much to say");

  // The two record lists go into separate maps. Both levels know a verbose, and in one map the
  // set's switch and add's integer would meet under the same key.
  variables_map global;
  store(result.global, global);
  variables_map map;
  store(result.command_options, map);
  notify(map);
  EXPECT_EQ(global["directory"].as<std::string>(), "src");
  EXPECT_EQ(map["name"].as<std::string>(), "origin");
  EXPECT_EQ(map["url"].as<std::string>(), "u");
  // Reading an int works only if the record was stored with add's declaration; remote's verbose is
  // a switch.
  EXPECT_EQ(map["verbose"].as<int>(), 3);

  // remote's switch meets add's integer: both records are stored with the
  // deeper declaration, and the first one, without a value, is refused.
  EXPECT_THROW(
      {
        variables_map conflicting;
        store(parse({"remote", "-v", "add", "n", "u"}).command_options, conflicting);
      },
      error);

  // A copy of the result keeps the description alive after the original goes.
  auto copy = std::make_unique<command_parse_result>(parse({"commit", "-m", "x"}));
  const command_parse_result kept = *copy;
  // The reset must come before store(), which needs the declarations to convert the value. From
  // here on only kept can be holding the description that its records refer to.
  copy.reset();
  variables_map commit_map;
  store(kept.command_options, commit_map);
  EXPECT_EQ(commit_map["message"].as<std::string>(), "x");
}

// The one-of groups of the commands on the path, and of their groups, are
// checked by notify() of the path's records as of a flat program's.
TEST(subcommand_test, the_path_description_keeps_the_one_of_groups) {
  command_set commands("tool");
  subcommand& show = commands.add_subcommand("show", "");
  show.options().add_options()("json", "")("yaml", "");
  // This group sits directly on the command's options, while the one for color and plain is inside
  // a nested description, so both ways of declaring a group are carried into the path description.
  show.options().require_one_of({"json", "yaml"});
  options_description output("Output");
  output.add_options()("color", "")("plain", "");
  output.require_one_of({"color", "plain"});
  show.add_subcommand("all", "").options().add(output);
  // Takes the arguments by value, since it puts the program name in front of its own copy.
  // Parsing, storing and notifying happen in one call so that an error from the last step reaches
  // the expectation around it.
  const auto notified = [&](std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), "tool");
    const command_parse_result result =
        parse_command_line(static_cast<int>(arguments.size()), arguments.data(), commands);
    variables_map map;
    store(result.command_options, map);
    notify(map);
  };
  expect_error<missing_one_of>([&] { notified({"show"}); },
                               "one of '--json', '--yaml' is required");
  expect_error<option_conflict>(
      [&] {
        notified({"show", "--json", "--yaml"});
      },
      "options '--json' and '--yaml' cannot be used together");
  EXPECT_NO_THROW(notified({"show", "--yaml"}));
  expect_error<missing_one_of>(
      [&] {
        // --json satisfies show's group, so the error can only come from the group of all, further
        // down the path.
        notified({"show", "--json", "all"});
      },
      "one of '--color', '--plain' is required");
  // Both groups on the path are met here, one option given at each level.
  EXPECT_NO_THROW(notified({"show", "--json", "all", "--plain"}));
}

// Records of every level name their argument on the whole command line.
TEST_F(vcs_commands, records_name_their_place_on_the_whole_command_line) {
  const command_parse_result result =
      parse({"-C", "src", "remote", "--verbose", "add", "-f", "origin", "u"});
  std::vector<int> global_places;
  for (const option& record : result.global.records) {
    global_places.push_back(record.origin.location());
  }
  // The record points at -C, argument 1, and not at its value src, argument 2.
  EXPECT_EQ(global_places, std::vector<int>({1}));
  std::vector<std::string> places;
  for (const option& record : result.command_options.records) {
    places.push_back(to_string(record.origin));
  }
  // Counting does not restart after a command name: remote is argument 3 and add is argument 5, so
  // their records are 4 and then 6 to 8.
  EXPECT_EQ(places, texts({"command line argument 4", "command line argument 6",
                           "command line argument 7", "command line argument 8"}));
}

// The expected texts are compared character by character, so column widths, blank lines and
// trailing spaces are all part of what is checked.
TEST_F(vcs_commands, help_of_the_set_and_of_one_command) {
  // The name has 26 characters. With two of indent and one space after it, the texts start after
  // 29 characters, in the options part as well as in the commands part, because both share one
  // column.
  commands.add_subcommand("a-command-with-a-long-name",
                          "a summary long enough to be wrapped at the line length of the "
                          "options, as option help texts are");
  std::ostringstream set_help;
  set_help << commands;
  // The wrapped summary line keeps the space at which it was broken, so the space before that line
  // break belongs to the expected text.
  EXPECT_EQ(set_help.str(),
            "Options:\n"
            "  -C [ --directory ] arg     run in DIR\n"
            "  -v [ --verbose ]           say more\n"
            "\n"
            "Commands:\n"
            "  commit                     record changes\n"
            "  show                       show an object\n"
            "  stash                      put changes aside\n"
            "  remote                     manage remotes\n"
            "  a-command-with-a-long-name a summary long enough to be wrapped at the line \n"
            "                             length of the options, as option help texts are\n");
  EXPECT_EQ(commands.help_for({}), set_help.str());
  // The column has a lower limit: "-v [ --verbose ]" with its indent takes 18 characters, yet the
  // texts start after 24. The set's global options are not repeated in the help of a command.
  EXPECT_EQ(commands.help_for({"remote"}),
            "vcs remote: manage remotes\n"
            "\n"
            "Options:\n"
            "  -v [ --verbose ]      remote: name the URLs\n"
            "\n"
            "Commands:\n"
            "  add                   add a remote\n"
            "  remove                remove a remote\n");
  // A command with neither options nor nested commands gets its title line alone, with no empty
  // headings.
  EXPECT_EQ(commands.help_for({"show"}), "vcs show: show an object\n");
  // remove declares name as an option, but it is bound to a positional, so it is listed under
  // Arguments in capitals and no Options part appears.
  EXPECT_EQ(commands.help_for({"remote", "remove"}),
            "vcs remote remove: remove a remote\n"
            "\n"
            "Arguments:\n"
            "  NAME\n");

  // A path is read by exact names only; the error carries no origin.
  struct unknown_path {
    texts path;
    std::string what;
    std::string diagnostic;
  };
  // "rem" would select remote when parsing with prefixes, yet here it is only good for a
  // suggestion. In the last row show has no nested commands, so there is nothing to suggest.
  const std::vector<unknown_path> cases = {
      {{"comit"}, "unknown command 'comit'", "unknown command 'comit'; did you mean 'commit'?"},
      {{"rem"}, "unknown command 'rem'", "unknown command 'rem'; did you mean 'remote'?"},
      {{"remote", "adds"}, "unknown command 'adds'", "unknown command 'adds'; did you mean 'add'?"},
      {{"show", "x"}, "unknown command 'x'", "unknown command 'x'"},
  };
  for (const unknown_path& each : cases) {
    SCOPED_TRACE(::testing::PrintToString(each.path));
    // The returned text is dropped on purpose; only the error matters here.
    expect_error<unknown_command>([&] { static_cast<void>(commands.help_for(each.path)); },
                                  each.what,
                                  [&](const unknown_command& thrown) {
                                    EXPECT_EQ(thrown.origin(), value_origin());
                                    EXPECT_EQ(diagnostic(thrown), each.diagnostic);
                                  });
  }

  // Without global options the set's help is its commands alone.
  command_set bare("bare");
  // With an empty summary the line ends right after the name, without padding up to the text
  // column.
  bare.add_subcommand("run", "");
  std::ostringstream bare_help;
  bare_help << bare;
  EXPECT_EQ(bare_help.str(), "Commands:\n  run\n");
}

// stash is both a full name and the start of stash-all, the case in which exact and prefix
// matching disagree.
TEST(subcommand_test, an_exact_name_beats_the_prefixes) {
  command_set commands("prog");
  // Declared before stash, so a search that took the first name beginning with the token would
  // choose the wrong command.
  commands.add_subcommand("stash-all", "");
  commands.add_subcommand("stash", "");
  commands.add_subcommand("status", "");
  const char* const exact[] = {"prog", "stash"};
  EXPECT_EQ(parse_command_line(2, exact, commands).command, texts{"stash"});
  // The trailing dash rules out stash and status, which leaves one candidate.
  const char* const unique[] = {"prog", "stash-"};
  EXPECT_EQ(parse_command_line(2, unique, commands).command, texts{"stash-all"});
  const char* const several[] = {"prog", "sta"};
  expect_error<ambiguous_option>(
      [&] { parse_command_line(2, several, commands); }, "ambiguous option sta",
      [](const ambiguous_option& thrown) {
        // The order is that of declaration; sorted names would put stash before stash-all.
        EXPECT_EQ(thrown.alternative_keys, (texts{"stash-all", "stash", "status"}));
        EXPECT_EQ(diagnostic(thrown),
                  "ambiguous option sta: could be 'stash-all' or 'stash' or 'status' (command "
                  "line argument 1)");
      });
}

// Callers keep the references that add_subcommand returns, so they must survive more siblings,
// more nested commands and a move of the whole set.
TEST(subcommand_test, references_stay_valid_and_names_are_unique) {
  command_set commands("prog");
  subcommand& first = commands.add_subcommand("first", "the first");
  // Enough siblings to make a growing array move its elements, which would leave first dangling if
  // commands were stored by value in one.
  for (int index = 0; index < 100; ++index) {
    commands.add_subcommand("c" + std::to_string(index), "");
  }
  subcommand& nested = first.add_subcommand("inner", "");
  for (int index = 0; index < 100; ++index) first.add_subcommand("n" + std::to_string(index), "");
  // The commands change owner without changing address: first and nested now refer into moved, and
  // are valid as long as it lives.
  const command_set moved = std::move(commands);
  EXPECT_EQ(first.name(), "first");
  EXPECT_EQ(first.summary(), "the first");
  EXPECT_EQ(nested.name(), "inner");
  EXPECT_EQ(moved.program(), "prog");
  // A command without summary, options or nested commands prints its path alone, without a colon.
  EXPECT_EQ(moved.help_for({"first", "inner"}), "prog first inner\n");

  command_set again("prog");
  subcommand& once = again.add_subcommand("once", "");
  expect_error<error>([&] { again.add_subcommand("once", ""); }, "command 'once' declared twice");
  once.add_subcommand("x", "");
  expect_error<error>([&] { once.add_subcommand("x", ""); }, "command 'x' declared twice");
}

// Aliases select their command exactly and by prefix, as names do; results
// hold the command's own name.
TEST_F(vcs_commands, aliases_select_their_command) {
  // alias() returns the command itself, so calls can be chained.
  commands.add_subcommand("clone", "copy a repository").alias("cl").alias("copy");
  find_remote().alias("rm");
  struct alias_case {
    texts tokens;
    int style;
    texts command;
  };
  const int exact = style::common_style & ~style::name_prefix_matching;
  // "cl" is an alias and also begins clone, but both lead to the same command, so nothing is
  // ambiguous. "cop" parts from commit at the third letter and leaves only copy.
  const std::vector<alias_case> cases = {
      {{"cl"}, 0, {"clone"}},
      {{"copy"}, exact, {"clone"}},
      // A prefix of a name and an alias of one command selects it.
      {{"cop"}, 0, {"clone"}},
      {{"rm", "add", "n", "u"}, 0, {"remote", "add"}},
      {{"rm", "remove", "n"}, exact, {"remote", "remove"}},
  };
  for (const alias_case& each : cases) {
    SCOPED_TRACE(::testing::PrintToString(each.tokens));
    EXPECT_EQ(parse(each.tokens, each.style).command, each.command);
  }
  // A prefix of aliases of two commands is ambiguous between their names.
  commands.add_subcommand("status", "").alias("cst");
  expect_error<ambiguous_option>(
      [&] { parse({"c"}); }, "ambiguous option c",
      [](const ambiguous_option& thrown) {
        // clone matches "c" through its name and both aliases but is listed once. status matches
        // through cst alone and appears under its own name.
        EXPECT_EQ(thrown.alternative_keys, (texts{"commit", "clone", "status"}));
      });
  // Unlike a prefix, an alias is accepted in a help path, and the title shows the command's own
  // name.
  EXPECT_EQ(commands.help_for({"cl"}), "vcs clone: copy a repository\n");
  std::ostringstream help;
  help << commands;
  EXPECT_EQ(help.str(),
            "Options:\n"
            "  -C [ --directory ] arg run in DIR\n"
            "  -v [ --verbose ]       say more\n"
            "\n"
            "Commands:\n"
            "  commit                 record changes\n"
            "  show                   show an object\n"
            "  stash                  put changes aside\n"
            "  remote, rm             manage remotes\n"
            "  clone, cl, copy        copy a repository\n"
            "  status, cst\n");
}

TEST(subcommand_test, a_name_or_alias_is_declared_once_per_level) {
  // Names and aliases of one level share a single space, so a clash is refused whichever of the
  // two was declared first. Each row makes the clash in a different way.
  struct clash_case {
    const char* what;
    std::function<void(command_set&)> declare;
    std::string message;
  };
  const std::vector<clash_case> cases = {
      {"an alias of an existing name",
       [](command_set& set) {
         set.add_subcommand("log", "");
         set.add_subcommand("commit", "").alias("log");
       },
       "command 'log' declared twice"},
      {"a name of an existing alias",
       [](command_set& set) {
         set.add_subcommand("commit", "").alias("ci");
         set.add_subcommand("ci", "");
       },
       "command 'ci' declared twice"},
      {"an alias of two commands",
       [](command_set& set) {
         set.add_subcommand("commit", "").alias("c");
         set.add_subcommand("clone", "").alias("c");
       },
       "command 'c' declared twice"},
      {"the command's own name",
       [](command_set& set) { set.add_subcommand("log", "").alias("log"); },
       "command 'log' declared twice"},
      {"an alias given twice",
       [](command_set& set) { set.add_subcommand("log", "").alias("l").alias("l"); },
       "command 'l' declared twice"},
      {"among nested commands",
       [](command_set& set) {
         subcommand& remote = set.add_subcommand("remote", "");
         remote.add_subcommand("remove", "").alias("rm");
         remote.add_subcommand("rm", "");
       },
       "command 'rm' declared twice"},
  };
  for (const clash_case& each : cases) {
    SCOPED_TRACE(each.what);
    // A new set for each row, so that names left over from an earlier row cannot cause the clash.
    command_set set("prog");
    expect_error<error>([&] { each.declare(set); }, each.message);
  }
  // Levels are apart: the same alias at two levels is fine, and a refused
  // alias leaves the command as it was.
  command_set set("prog");
  subcommand& remote = set.add_subcommand("remote", "").alias("r");
  remote.add_subcommand("rename", "").alias("r");
  EXPECT_THROW(remote.alias("r"), error);
  // Still one entry: the refused call neither added a second "r" nor removed the first.
  EXPECT_EQ(remote.aliases(), texts{"r"});
  const char* const argv[] = {"prog", "r", "r"};
  // The same word is looked up afresh at each level: the first "r" selects remote, the second is
  // searched among remote's commands and selects rename.
  EXPECT_EQ(parse_command_line(3, argv, set).command, (texts{"remote", "rename"}));
}

// With global_options_anywhere, an option of an enclosing level may follow
// a command name; its record goes to the level that declares it, and a name
// the command declares itself stays the command's.
TEST_F(vcs_commands, global_options_anywhere_go_to_their_level) {
  // The setting belongs to the set, so it must be made before the parse and holds for each one
  // that follows.
  commands.global_options_anywhere();
  struct anywhere_case {
    texts tokens;
    texts global;
    texts command_options;
  };
  // A name is looked for from the innermost command outwards. In "remote remove -v n" remove has
  // no verbose, remote has one, and the search ends there before it reaches the set's. Global
  // records from both sides of a command name stay in command line order, as with directory[a] and
  // directory[b].
  const std::vector<anywhere_case> cases = {
      {{"commit", "-C", "src", "-m", "x"}, {"directory[src]"}, {"message[x]"}},
      {{"-C", "a", "commit", "--directory", "b"}, {"directory[a]", "directory[b]"}, {}},
      // remote declares --verbose: after remote (and after add, which has its
      // own) the name is the command's.
      {{"remote", "-v", "remove", "-C", "d", "n"}, {"directory[d]"}, {"verbose", "name[n]#0"}},
      {{"remote", "add", "-v", "2", "-C", "d", "n", "u"},
       {"directory[d]"},
       {"verbose[2]", "name[n]#0", "url[u]#1"}},
      // An option of remote after remove is remote's.
      {{"remote", "remove", "-v", "n"}, {}, {"verbose", "name[n]#0"}},
  };
  for (const anywhere_case& each : cases) {
    SCOPED_TRACE(::testing::PrintToString(each.tokens));
    const command_parse_result result = parse(each.tokens);
    EXPECT_EQ(describe(result.global), each.global);
    EXPECT_EQ(describe(result.command_options), each.command_options);
  }
  // fetch belongs to add, which does not enclose commit, so the setting does not make it known
  // here.
  expect_error<unknown_option>([&] { parse({"commit", "--fetch"}); }, "unknown option fetch");
}

// Every parse error names the level where it arose: the commands chosen
// before it, for an unknown or ambiguous command the level that expected it.
TEST_F(vcs_commands, errors_name_the_command_path_of_their_level) {
  struct level_case {
    texts tokens;
    const std::type_info& type;
    std::string what;
    texts command;
  };
  // For "remote x" the path is remote alone, as x was not found in it. add's -v needs an integer
  // and the line ends, and remove takes one word but gets two; both errors arise inside the nested
  // command, so they carry the two names.
  const std::vector<level_case> cases = {
      {{"--bogus"}, typeid(unknown_option), "unknown option bogus", {}},
      {{"comit"}, typeid(unknown_command), "unknown command 'comit'", {}},
      {{"s"}, typeid(ambiguous_option), "ambiguous option s", {}},
      {{"commit", "--bogus"}, typeid(unknown_option), "unknown option bogus", {"commit"}},
      {{"remote", "x"}, typeid(unknown_command), "unknown command 'x'", {"remote"}},
      {{"remote", "add", "-v"},
       typeid(invalid_command_line_syntax),
       "required parameter is missing in 'verbose'",
       {"remote", "add"}},
      {{"remote", "remove", "a", "b"},
       typeid(too_many_positional_options_error),
       "too many positional options",
       {"remote", "remove"}},
  };
  for (const level_case& each : cases) {
    SCOPED_TRACE(::testing::PrintToString(each.tokens));
    expect_error<error>([&] { parse(each.tokens); }, each.type, each.what,
                        [&](const error& thrown) { EXPECT_EQ(thrown.command(), each.command); });
  }
}

// One engine reads the whole command line: each level goes on where the one
// before stopped, so the records of every level refer into one token list,
// which no level copies.
TEST_F(vcs_commands, every_level_reads_from_one_token_list) {
  // Chosen so that values occur at different levels: src for the set, then 2, origin and u for
  // add.
  const command_parse_result result =
      parse({"-C", "src", "remote", "-v", "add", "-v", "2", "origin", "u"});
  std::vector<const void*> stores;
  // Yields an address used only as an identity: two records with equal addresses share their
  // storage.
  const auto store_of = [](const option& record) -> const void* {
    return detail::token_list_access::store_of(record.value_tokens);
  };
  stores.push_back(store_of(result.global.records.front()));
  for (const option& record : result.command_options.records) {
    // remote's switch has no value, so its list is left out; one global record and three of add
    // make the four expected below.
    if (!record.value_tokens.empty()) stores.push_back(store_of(record));
  }
  ASSERT_EQ(stores.size(), 4u);
  // Without this check four null addresses would be equal to each other and the loop would pass.
  EXPECT_NE(stores.front(), nullptr);
  for (const void* store : stores) EXPECT_EQ(store, stores.front());
}

// Many commands beside each other and a path of many levels: a name table
// per level and one token list read once make both linear (the quadratic
// scans and copies took minutes for these sizes).
TEST(subcommand_test, two_hundred_thousand_siblings_and_a_path_of_twenty_thousand_levels) {
  constexpr int siblings = 200000;
  command_set wide("wide");
  for (int index = 0; index < siblings; ++index) {
    wide.add_subcommand("command-" + std::to_string(index), "");
  }
  // Repeats the last name added, so the check for duplicates has to cover the whole level.
  expect_error<error>([&] { wide.add_subcommand("command-199999", ""); },
                      "command 'command-199999' declared twice");
  const char* const named[] = {"wide", "command-123456"};
  EXPECT_EQ(parse_command_line(2, named, wide).command, texts{"command-123456"});
  const char* const prefix[] = {"wide", "command-"};
  expect_error<ambiguous_option>([&] { parse_command_line(2, prefix, wide); },
                                 "ambiguous option command-",
                                 [](const ambiguous_option& thrown) {
                                   // An assertion and not an expectation, since the next line
                                   // indexes into the list.
                                   ASSERT_EQ(thrown.alternative_keys.size(), 200000u);
                                   // Index 7 tells declaration order from sorted order, in which
                                   // command-100001 would stand there.
                                   EXPECT_EQ(thrown.alternative_keys[7], "command-7");
                                 });

  constexpr int depth = 20000;
  command_set deep("deep");
  subcommand* level = &deep.add_subcommand("c0", "");
  for (int index = 1; index < depth; ++index) {
    level = &level->add_subcommand("c" + std::to_string(index), "");
    // c0 gets no x, as it is created before the loop; each deeper level declares its own, so a
    // long path also has many declarations of one name to merge.
    level->options().add_options()("x", value<int>(), "");
  }
  texts tokens;
  std::vector<const char*> argv{"deep"};
  for (int index = 0; index < depth; ++index) {
    tokens.push_back("c" + std::to_string(index));
    // The option follows its command's name and so belongs to that level. Index 0 is skipped
    // because c0 has no x.
    if (index % 2 == 0 && index > 0) tokens.insert(tokens.end(), {"--x", std::to_string(index)});
  }
  // The pointers are collected only once tokens is complete; a vector that grows moves its
  // strings, and pointers taken earlier could dangle.
  for (const std::string& token : tokens) argv.push_back(token.c_str());
  const command_parse_result result =
      parse_command_line(static_cast<int>(argv.size()), argv.data(), deep);
  ASSERT_EQ(result.command.size(), static_cast<std::size_t>(depth));
  EXPECT_EQ(result.command.back(), "c19999");
  // Even indices from 2 to 19998 carry a value: 20000 / 2 - 1 = 9999 records.
  ASSERT_EQ(result.command_options.records.size(), static_cast<std::size_t>(depth / 2 - 1));
  EXPECT_EQ(result.command_options.records.back().value_tokens.front(), "19998");
  // There are 20000 names and 2 * 9999 option tokens, 39998 in all. The last three are --x, 19998
  // and c19999, so the last record's option is argument 39996.
  EXPECT_EQ(result.command_options.records.back().origin,
            value_origin::command_line(static_cast<int>(tokens.size()) - 2));
}

// Commands nested deeper than any stack could follow are built, looked up,
// printed and destroyed without recursion.
TEST(subcommand_test, commands_nested_200000_deep_are_destroyed_without_recursion) {
  constexpr int depth = 200000;
  // Held by pointer so that the test decides when the set is destroyed.
  auto deep = std::make_unique<command_set>("deep");
  subcommand* level = &deep->add_subcommand("c0", "");
  texts path{"c0"};
  for (int index = 1; index < depth; ++index) {
    path.push_back("c" + std::to_string(index));
    level = &level->add_subcommand(path.back(), "");
  }
  // Only the first 12 characters are compared, enough to show that the title lists the path from
  // the outermost command inwards.
  EXPECT_EQ(deep->help_for(path).substr(0, 12), "deep c0 c1 c");
  command_set moved(std::move(*deep));
  // Destroys the set that was moved from; the deep tree now belongs to moved and must not be
  // touched.
  deep.reset();
  // Assigning over moved gives up the whole chain of 200000 commands, so releasing the old tree
  // here must not use one stack frame per level either.
  moved = command_set("other");
  EXPECT_EQ(moved.program(), "other");
}

}  // namespace
}  // namespace zorvat::argvane
