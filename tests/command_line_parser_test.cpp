// The fronts for programs: parse_command_line, command_line_parser with its
// chained settings, the wide wcommand_line_parser, and their results stored
// into a variables map.
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "zorvat/argvane/errors.hpp"
#include "zorvat/argvane/options_description.hpp"
#include "zorvat/argvane/parsers.hpp"
#include "zorvat/argvane/positional_options.hpp"
#include "zorvat/argvane/value_semantic.hpp"
#include "zorvat/argvane/variables_map.hpp"

#include "support/expect_error.hpp"

using argvane_test::expect_error;

namespace zorvat::argvane {
namespace {

namespace style = command_line_style;

// A switch --verbose (-v), options --name and --level taking one token, and
// a list --many.
options_description sample_options() {
  // The entry "verbose,v" gives one option both a long and a short name, and with no value
  // semantic it accepts no value. "name" is untyped while "level" is typed as a string, so both
  // kinds of single-token option are covered. "many" may take several tokens, and the tests also
  // use it as the open-ended target for positional tokens.
  options_description declared;
  declared.add_options()               //
      ("verbose,v", "say more")        //
      ("name", new untyped_value())    //
      ("level", value<std::string>())  //
      ("many", value<std::vector<std::string>>()->set_many_tokens());
  return declared;
}

// key, each value token in brackets, #position, ? when unregistered.
template <class charT>
std::basic_string<charT> describe(const basic_option<charT>& record) {
  // Building from iterators converts the key character by character, so one template serves narrow
  // and wide records. That is correct for ASCII keys, which are the only ones used here.
  std::basic_string<charT> text(record.option_key.begin(), record.option_key.end());
  for (const std::basic_string<charT>& token : record.value_tokens) {
    // The brackets keep token boundaries visible: two tokens give [a][b], one token "ab" gives
    // [ab], and an empty token still shows as [].
    text += charT('[');
    text += token;
    text += charT(']');
  }
  // A position of -1 marks a record that did not come from a positional token. A positional token
  // with no option assigned has an empty key, so "file" in first place reads [file]#0.
  if (record.position != -1) {
    const std::string position = "#" + std::to_string(record.position);
    text.append(position.begin(), position.end());
  }
  if (record.is_unregistered) text += charT('?');
  return text;
}

// Keeps the order of the records, so comparing the result with a list also checks the order in
// which the parser produced them.
template <class charT>
std::vector<std::basic_string<charT>> describe(const std::vector<basic_option<charT>>& records) {
  std::vector<std::basic_string<charT>> texts;
  texts.reserve(records.size());
  for (const basic_option<charT>& record : records) texts.push_back(describe(record));
  return texts;
}

using texts = std::vector<std::string>;

TEST(command_line_parser_test, parse_command_line_reads_argv_after_the_program_name) {
  const options_description options = sample_options();
  // The count of 6 includes the program name, which must not show up as a record. "-v" is reported
  // under its long name, "--name" takes the next token, and "file" is left over as positional 0.
  const char* const argv[] = {"prog", "-v", "--name", "x", "file", "--level=2"};
  const parsed_options parsed = parse_command_line(6, argv, options);
  // The result holds the address of the caller's description, so the description has to outlive
  // any use of that pointer.
  EXPECT_EQ(parsed.source_description, &options);
  EXPECT_EQ(describe(parsed.records), (texts{"verbose", "name[x]", "[file]#0", "level[2]"}));

  const char* const program_only[] = {"prog"};
  EXPECT_TRUE(parse_command_line(1, program_only, options).records.empty());
  // With a count of zero there is no program name to skip, and the null array must not be read.
  EXPECT_TRUE(parse_command_line(0, nullptr, options).records.empty());
}

TEST(command_line_parser_test, parse_command_line_style_and_hook) {
  const options_description options = sample_options();
  const char* const argv[] = {"prog", "-verbose", "+y", "-v"};
  // Short options are off here, so "-verbose" and "-v" both fall through as positional tokens 0
  // and 1. The record made by the hook from "+y" sits between them and uses up no position.
  const int long_only = style::long_options | style::long_value_attached;
  const auto hook = [](const std::string& token) -> std::pair<std::string, std::string> {
    // A pair with an empty name declines the token and leaves it to the normal parsing. Indexing
    // with 0 is valid even for an empty string, where it yields the null character.
    if (token[0] != '+') return {};
    return {"name", token.substr(1)};
  };
  EXPECT_EQ(describe(parse_command_line(4, argv, options, long_only, hook).records),
            (texts{"[-verbose]#0", "name[y]", "[-v]#1"}));
  // With the single-dash bit added, "-verbose" is read as the long option, and "-v" still resolves
  // to the same key, so no positional tokens remain.
  const int single_dash = style::common_style | style::long_with_single_dash;
  EXPECT_EQ(describe(parse_command_line(4, argv, options, single_dash, hook).records),
            (texts{"verbose", "name[y]", "verbose"}));
  // long_options alone says that long names are read but not whether a value is attached or
  // follows as the next token, so the style is rejected.
  expect_error([&] { parse_command_line(4, argv, options, style::long_options); },
               typeid(invalid_command_line_style), "style disallows parameters for long options");
}

TEST(command_line_parser_test, style_is_checked_when_set) {
  command_line_parser parser(std::vector<std::string>{"--verbose"});
  // The check happens in the setter, before run() is called. This style says how a short option
  // gets its value but not which character introduces it.
  expect_error([&] { parser.style(style::short_options | style::short_value_attached); },
               typeid(invalid_command_line_style),
               "style disallows all characters for short options");
  // The rejected style was not kept: the default style still reads --verbose.
  const options_description options = sample_options();
  EXPECT_EQ(describe(parser.options(options).run().records), texts{"verbose"});
  // Zero is accepted although it has no bits set, and the setter returns the parser itself so that
  // calls can be chained.
  EXPECT_EQ(&parser.style(0), &parser);
}

TEST(command_line_parser_test, every_setting_reaches_the_engine) {
  const options_description options = sample_options();
  positional_options_description positional;
  // "name" takes one positional token, and -1 lets "many" take all that follow. Hence "a" goes to
  // name, while "b" and "c" go to many.
  positional.add("name", 1).add("many", -1);
  const auto hook = [](const std::string& token) -> std::pair<std::string, std::string> {
    if (token != "+") return {};
    return {"level", "h"};
  };
  // This hook sees the list of tokens and may edit it in place. Returning no records lets the
  // normal parsing go on with the changed front token. Calling front() relies on the list not
  // being empty.
  const auto expand = [](std::vector<std::string>& tokens) {
    if (tokens.front() == "@loud") tokens.front() = "-verbose";
    return std::vector<basic_option<char>>{};
  };
  // Each setting is needed for some part of the expected list: "@loud" becomes "-verbose" through
  // the style hook, which reads as a long option only with the single-dash bit. "--odd" survives
  // because unregistered names are allowed, and "+" becomes level[h] through the extra parser.
  command_line_parser parser(std::vector<std::string>{"a", "@loud", "--odd", "+", "b", "c"});
  parser.options(options)
      .positional(positional)
      .style(style::common_style | style::long_with_single_dash)
      .allow_unregistered()
      .extra_parser(hook)
      .extra_style_parser(expand);
  const parsed_options parsed = parser.run();
  EXPECT_EQ(parsed.source_description, &options);
  const texts expected = {"name[a]#0", "verbose", "odd?", "level[h]", "many[b]#1", "many[c]#2"};
  EXPECT_EQ(describe(parsed.records), expected);
  // Like the engine, the parser consumes its tokens: a second run finds none.
  const parsed_options second = parser.run();
  EXPECT_EQ(second.source_description, &options);
  EXPECT_TRUE(second.records.empty());
}

TEST(command_line_parser_test, errors_pass_through) {
  const options_description options = sample_options();
  // An equals sign with nothing after it is a different error from a value that is absent
  // altogether, and a switch refuses even a well-formed value.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--name="}, "adjacent parameter is empty in 'name'"},
      {{"--name"}, "required parameter is missing in 'name'"},
      {{"--verbose=1"}, "extra parameter in 'verbose'"},
  };
  for (const auto& tokens_and_what : cases) {
    const std::vector<std::string>& tokens = tokens_and_what.first;
    SCOPED_TRACE(tokens_and_what.second);
    expect_error([&] { command_line_parser(tokens).options(options).run(); },
                 typeid(invalid_command_line_syntax), tokens_and_what.second);
  }
  expect_error([&] { command_line_parser(std::vector<std::string>{"--nam"}).run(); },
               typeid(unknown_option), "unknown option nam");
  positional_options_description one;
  // There is room for one positional token: "a" fills it and "b" is one too many.
  one.add("name", 1);
  expect_error(
      [&] {
        command_line_parser(std::vector<std::string>{"a", "b"})
            .options(options)
            .positional(one)
            .run();
      },
      typeid(too_many_positional_options_error), "too many positional options");
  // "--=VALUE" neither gives a positional value nor disappears.
  positional_options_description files;
  files.add("many", -1);
  // Both rounds must fail alike, so having a target for positional tokens does not change how the
  // malformed token is treated.
  for (const bool with_positional : {true, false}) {
    command_line_parser parser(std::vector<std::string>{"--name", "x", "--=notes.txt"});
    parser.options(options);
    if (with_positional) parser.positional(files);
    expect_error<unknown_option>([&] { parser.run(); }, "unknown option --=notes.txt",
                                 [](const unknown_option& failure) {
                                   EXPECT_EQ(failure.option_name(), "--=notes.txt");
                                   // Tokens are counted from 1 and the value "x" counts too, so
                                   // the bad token is number 3. A token list has no program name
                                   // to count.
                                   EXPECT_EQ(to_string(failure.origin()),
                                             "command line argument 3");
                                 });
  }
}

TEST(command_line_parser_test, without_options_every_name_is_unknown) {
  // With no description, "--x" is not known to take a value, so "y" is not attached to it and
  // becomes a positional token with an empty key.
  const parsed_options parsed =
      command_line_parser(std::vector<std::string>{"--x", "y"}).allow_unregistered().run();
  EXPECT_EQ(parsed.source_description, nullptr);
  EXPECT_EQ(describe(parsed.records), (texts{"x?", "[y]#0"}));
}

TEST(command_line_parser_test, wide_tokens_are_parsed_as_utf8) {
  const options_description options = sample_options();
  const wchar_t* const argv[] = {L"prog", L"--name=\u00e9t\u00e9", L"\u4e2d"};
  // The result carries the records twice, as wide strings and as the UTF-8 form in utf8_copy, and
  // both must agree.
  const wparsed_options parsed = wcommand_line_parser(3, argv).options(options).run();
  EXPECT_EQ(parsed.source_description, &options);
  EXPECT_EQ(describe(parsed.records),
            (std::vector<std::wstring>{L"name[\u00e9t\u00e9]", L"[\u4e2d]#0"}));
  // U+00E9 takes two bytes and U+4E2D three. A hex escape runs on through any hex digits after it;
  // here "t" and "]" end it, but a letter from a to f would be swallowed.
  EXPECT_EQ(describe(parsed.utf8_copy.records),
            (texts{"name[\xc3\xa9t\xc3\xa9]", "[\xe4\xb8\xad]#0"}));

  // Unlike the argv form, a list has no program name, so its first token is already parsed.
  const wparsed_options from_list =
      wcommand_line_parser(std::vector<std::wstring>{L"-v", L"x"}).options(options).run();
  EXPECT_EQ(describe(from_list.records), (std::vector<std::wstring>{L"verbose", L"[x]#0"}));
}

TEST(command_line_parser_test, wide_parser_passes_every_setting_on) {
  const options_description options = sample_options();
  positional_options_description positional;
  positional.add("many", -1);
  // The hooks take narrow strings even on the wide parser. "@" is rewritten to "-v" and gives
  // verbose, "+" gives name[h], and "a" goes to many. The short option is read although the style
  // was set to 0.
  wcommand_line_parser parser(std::vector<std::wstring>{L"@", L"+", L"a"});
  parser.options(options)
      .positional(positional)
      .style(0)
      .extra_parser([](const std::string& token) -> std::pair<std::string, std::string> {
        if (token != "+") return {};
        return {"name", "h"};
      })
      .extra_style_parser([](std::vector<std::string>& tokens) {
        if (tokens.front() == "@") tokens.front() = "-v";
        return std::vector<basic_option<char>>{};
      });
  EXPECT_EQ(describe(parser.run().records),
            (std::vector<std::wstring>{L"verbose", L"name[h]", L"many[a]#0"}));
  // This style lacks both the value bits and the introducing character, and the message shows that
  // the value bits are checked first.
  expect_error([&] { parser.style(style::short_options); }, typeid(invalid_command_line_style),
               "style disallows parameters for short options");
}

TEST(command_line_parser_test, results_are_stored) {
  const options_description options = sample_options();
  positional_options_description positional;
  positional.add("many", -1);
  const char* const argv[] = {"prog", "--level", "3", "-v", "a", "b"};
  variables_map map;
  // "--level" takes "3", but "-v" takes nothing, so "a" and "b" are both positional and go to
  // many.
  store(command_line_parser(6, argv).options(options).positional(positional).run(), map);
  notify(map);
  EXPECT_EQ(map["level"].as<std::string>(), "3");
  EXPECT_EQ(map.count("verbose"), 1u);
  // The positional tokens are merged into a single vector in command-line order.
  EXPECT_EQ(map["many"].as<std::vector<std::string>>(), (std::vector<std::string>{"a", "b"}));
}

TEST(command_line_parser_test, stop_at_first_positional_leaves_the_rest_unparsed) {
  const options_description options = sample_options();
  positional_options_description positional;
  positional.add("many", -1);
  struct stop_case {
    std::vector<std::string> tokens;
    texts records;
    texts unparsed;
  };
  // The token that stops parsing is itself the first one left over. A "--" met before any
  // positional token is dropped and ends parsing, so {"--", "--"} leaves one "--", but after the
  // stop it is kept like any other token. A value such as "commit" after "--name" does not stop
  // the parser, whereas an empty token does.
  const std::vector<stop_case> cases = {
      {{"-v", "commit", "-m", "x"}, {"verbose"}, {"commit", "-m", "x"}},
      {{"commit", "--", "-v"}, {}, {"commit", "--", "-v"}},
      {{"--name", "commit", "x", "y"}, {"name[commit]"}, {"x", "y"}},
      {{"--level=2", "-v"}, {"level[2]", "verbose"}, {}},
      {{"-v", "--", "-m", "x"}, {"verbose"}, {"-m", "x"}},
      {{"--", "--"}, {}, {"--"}},
      {{"--"}, {}, {}},
      {{"", "-v"}, {}, {"", "-v"}},
      {{}, {}, {}},
  };
  for (const stop_case& each : cases) {
    SCOPED_TRACE(::testing::PrintToString(each.tokens));
    // The positional target is set on purpose: no record for "many" may appear, because stopping
    // takes precedence over assigning tokens to it.
    const parsed_options parsed = command_line_parser(each.tokens)
                                      .options(options)
                                      .positional(positional)
                                      .stop_at_first_positional()
                                      .run();
    EXPECT_EQ(describe(parsed.records), each.records);
    EXPECT_EQ(parsed.unparsed_tokens, each.unparsed);
  }

  // Without the setting nothing is left unparsed.
  const parsed_options whole =
      command_line_parser(std::vector<std::string>{"-v", "commit", "--", "-m"})
          .options(options)
          .positional(positional)
          .run();
  // The "--" disappears, and "-m" after it is taken as a positional token despite its dash.
  EXPECT_EQ(describe(whole.records), (texts{"verbose", "many[commit]#0", "many[-m]#1"}));
  EXPECT_TRUE(whole.unparsed_tokens.empty());
}

TEST(command_line_parser_test, stop_at_first_positional_with_hooks_and_wide_tokens) {
  const options_description options = sample_options();
  // A token the caller's hook takes is not positional; one it declines is.
  const auto hook = [](const std::string& token) -> std::pair<std::string, std::string> {
    if (token[0] != '+') return {};
    return {"name", token.substr(1)};
  };
  // "+a" is taken by the hook and parsing goes on; "b" is declined and stops it. "+c" then stays
  // as written, although the hook would have accepted it.
  const parsed_options parsed = command_line_parser(std::vector<std::string>{"+a", "b", "+c"})
                                    .options(options)
                                    .extra_parser(hook)
                                    .stop_at_first_positional()
                                    .run();
  EXPECT_EQ(describe(parsed.records), texts{"name[a]"});
  EXPECT_EQ(parsed.unparsed_tokens, (texts{"b", "+c"}));

  const wparsed_options wide =
      wcommand_line_parser(std::vector<std::wstring>{L"-v", L"\u00e9t\u00e9", L"-v"})
          .options(options)
          .stop_at_first_positional()
          .run();
  EXPECT_EQ(describe(wide.records), std::vector<std::wstring>{L"verbose"});
  // The leftover tokens are also returned in both forms, and the second "-v" is not parsed in
  // either.
  EXPECT_EQ(wide.unparsed_tokens, (std::vector<std::wstring>{L"\u00e9t\u00e9", L"-v"}));
  EXPECT_EQ(wide.utf8_copy.unparsed_tokens, (texts{"\xc3\xa9t\xc3\xa9", "-v"}));
}

TEST(command_line_parser_test, negative_numbers_are_stored_as_values) {
  options_description options;
  options.add_options()("offset", value<int>(), "")("points", value<std::vector<double>>(), "");
  positional_options_description positional;
  positional.add("points", -1);
  // Negative numbers appear here as positional tokens and as the value of "--offset", including
  // one with no digit before the point and one with an exponent.
  const std::vector<std::string> tokens = {"-1.5", "--offset", "-5", "-.5", "-1e3"};
  variables_map map;
  store(command_line_parser(tokens)
            .options(options)
            .positional(positional)
            .style(style::common_style | style::negative_numbers)
            .run(),
        map);
  EXPECT_EQ(map["offset"].as<int>(), -5);
  // The vector skips -5, which went to "offset". Exact comparison works because -1.5, -0.5 and
  // -1000 have exact binary representations.
  EXPECT_EQ(map["points"].as<std::vector<double>>(), (std::vector<double>{-1.5, -0.5, -1000.0}));
  // Without the bit "-1.5" is the short option -1.
  expect_error<unknown_option>(
      [&] { command_line_parser(tokens).options(options).positional(positional).run(); },
      "unknown option -1");
}

}  // namespace
}  // namespace zorvat::argvane
