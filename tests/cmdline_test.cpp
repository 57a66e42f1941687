// The command-line engine: style checks, the records run() makes from token
// lists under each style, its errors, positional naming, the single-token hook
// and custom style parsers, the token parsers called directly, and what the
// engine keeps of its tokens after a run or a throw, and how it runs again.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "zorvat/argvane/detail/cmdline.hpp"
#include "zorvat/argvane/errors.hpp"
#include "zorvat/argvane/options_description.hpp"
#include "zorvat/argvane/parsed_options.hpp"
#include "zorvat/argvane/positional_options.hpp"
#include "zorvat/argvane/value_semantic.hpp"
#include "zorvat/argvane/variables_map.hpp"

#include "support/expect_error.hpp"

using argvane_test::expect_error;

namespace zorvat::argvane {
namespace {

using detail::cmdline;
using token_list = std::vector<std::string>;
namespace style = command_line_style;

// A semantic with chosen token counts; the engine reads nothing else.
class counted_value : public value_semantic {
 public:
  // No check that min is at most max: the caller has to pass a sensible pair, such as 0 and
  // UINT_MAX for any number.
  counted_value(unsigned min, unsigned max) : min_count(min), max_count(max) {}
  std::string name() const override { return "arg"; }
  unsigned min_tokens() const override { return min_count; }
  unsigned max_tokens() const override { return max_count; }
  bool is_composing() const override { return false; }
  // Does nothing, because these tests compare the tokens in the records and never a converted
  // value.
  void parse(any&, const std::vector<std::string>&, bool) const override {}
  bool apply_default(any&) const override { return false; }
  void notify(const any&) const override {}

 private:
  unsigned min_count;
  unsigned max_count;
};

// Gives a raw pointer to a new object, written straight into the add_options() lists below.
const value_semantic* takes(unsigned min, unsigned max) { return new counted_value(min, max); }

// The options most cases use: long switches, options with one, two or any
// number of values, short-only switches -a and -b, short-only -o with one
// value, and a wildcard.
const options_description& sample_options() {
  // Built once, on the first call, and kept until the program ends, so the returned reference
  // stays valid for every engine that is given it.
  static const options_description options = [] {
    options_description declared;
    // Many expectations hang on these names. "verb" is a prefix of verbose alone, while "ver" fits
    // both verbose and version and is ambiguous. In "define,D" the letter is a second name for the
    // long one; ",a" has no long name, so its records carry the key "-a". A new option starting
    // with "verb" would break the prefix cases.
    declared.add_options()            //
        ("verbose", takes(0, 0))      //
        ("version", takes(0, 0))      //
        ("switch", takes(0, 0))       //
        ("name", takes(1, 1))         //
        ("define,D", takes(1, 1))     //
        ("count", takes(0, 1))        //
        ("pair", takes(2, 2))         //
        ("many", takes(0, UINT_MAX))  //
        ("include", takes(1, 1))      //
        ("plugin.*", takes(1, 1))     //
        (",a", takes(0, 0))           //
        (",b", takes(0, 0))           //
        (",o", takes(1, 1));
    return declared;
  }();
  return options;
}

// One record as text: the key, each value token in brackets, then
// #position when it has one and ? when it is unregistered: "name[v]",
// "[file]#0", "foo?".
std::string describe(const basic_option<char>& record) {
  std::string text = record.option_key;
  for (const std::string& token : record.value_tokens) text += "[" + token + "]";
  // A position of -1 marks a record that is not positional, so 0 is a real position and is
  // printed.
  if (record.position != -1) text += "#" + std::to_string(record.position);
  if (record.is_unregistered) text += "?";
  return text;
}

// Keeps the order of the records, so comparing the texts also checks the order in which the engine
// made them.
std::vector<std::string> describe(const std::vector<basic_option<char>>& records) {
  std::vector<std::string> texts;
  texts.reserve(records.size());
  for (const basic_option<char>& record : records) texts.push_back(describe(record));
  return texts;
}

// An engine over `tokens` with the sample options and `style_bits` (0: common).
cmdline sample_engine(const token_list& tokens, int style_bits = 0) {
  // The engine starts with its own copy of the tokens; `tokens` itself is untouched by a later
  // run.
  cmdline engine(tokens);
  engine.style(style_bits);
  engine.set_options_description(sample_options());
  return engine;
}

// The styles below differ from the common one in a single bit, so a changed result in a table can
// be put down to that bit.
constexpr int common = style::common_style;
constexpr int no_grouping = common & ~style::short_grouping;
constexpr int no_prefix = common & ~style::name_prefix_matching;
constexpr int with_slash = common | style::short_with_slash;
constexpr int single_dash_long = common | style::long_with_single_dash;

// A style that turns on long options must offer a way to give them values, attached or following.
// Short options need the same and also a prefix, dash or slash. When both kinds lack a way to give
// values, the complaint about long options comes first.
TEST(cmdline_test, style_consistency_rules) {
  struct style_case {
    int style;
    std::string problem;  // empty: accepted
  };
  const std::string long_text = "style disallows parameters for long options";
  const std::string short_text = "style disallows parameters for short options";
  const std::string letters_text = "style disallows all characters for short options";
  const std::vector<style_case> cases = {
      {0, ""},
      {common, ""},
      {style::long_options, long_text},
      {style::long_options | style::long_value_attached, ""},
      {style::long_options | style::long_value_following, ""},
      {style::long_with_single_dash, long_text},
      {style::short_options, short_text},
      {style::short_options | style::short_with_dash, short_text},
      {style::short_options | style::short_value_attached, letters_text},
      {style::short_options | style::short_value_following | style::short_with_slash, ""},
      {style::short_options | style::long_options, long_text},
      {style::short_grouping | style::name_prefix_matching, ""},
      {1024, ""},
  };
  // The token list is empty because nothing is run. One engine serves all cases, as each style is
  // judged by its own bits and not by what was set before.
  cmdline engine(token_list{});
  for (const style_case& c : cases) {
    SCOPED_TRACE(c.style);
    if (c.problem.empty()) {
      // check_style() and style() are tried with the same bits, since a style must not pass the
      // check and then fail when it is set, or the reverse.
      EXPECT_NO_THROW(engine.check_style(c.style));
      EXPECT_NO_THROW(engine.style(c.style));
    } else {
      expect_error([&] { engine.check_style(c.style); }, typeid(invalid_command_line_style),
                   c.problem);
      expect_error([&] { engine.style(c.style); }, typeid(invalid_command_line_style), c.problem);
    }
  }
}

// A refused style must change nothing: the engine goes on with the last one it accepted.
TEST(cmdline_test, rejected_style_leaves_the_previous_one) {
  // The common style would read -a as a declared switch, so its turning up as a positional token
  // tells which style is in force.
  cmdline engine(token_list{"-a", "--verbose"});
  engine.set_options_description(sample_options());
  engine.style(style::long_options | style::long_value_attached);
  // short_options alone offers no way to give a value, which is enough for it to be refused.
  expect_error<invalid_command_line_style>([&] { engine.style(style::short_options); },
                                           "style disallows parameters for short options");
  // Still long options only: -a is no option at all.
  EXPECT_EQ(describe(engine.run()), (std::vector<std::string>{"[-a]#0", "verbose"}));
}

// Runs whole token lists and compares all the records. Tokens go to an option up to its maximum
// count, and what is left is read anew or becomes positional.
TEST(cmdline_test, records_of_token_lists) {
  struct run_case {
    token_list tokens;
    int style;
    std::vector<std::string> records;
  };
  // Two rows traced: in "--count 3 4" the option takes at most one value, so 3 belongs to it and 4
  // becomes the positional token 0. In "-aofile" the switch a takes nothing, the group goes on
  // with o, and the remaining "file" is the value of o. Values are taken by count, not by look:
  // "--pair a --b c" gives pair both a and --b.
  const std::vector<run_case> cases = {
      {{}, common, {}},
      // Long options and their values.
      {{"--name=value"}, common, {"name[value]"}},
      {{"--name", "value"}, common, {"name[value]"}},
      {{"--define=a=b"}, common, {"define[a=b]"}},
      {{"--switch", "1"}, common, {"switch", "[1]#0"}},
      {{"--count"}, common, {"count"}},
      {{"--count", "3", "4"}, common, {"count[3]", "[4]#0"}},
      {{"--name", "-x"}, common, {"name[-x]"}},
      {{"--name", "--"}, common, {"name[--]"}},
      {{"--name", "-5"}, common, {"name[-5]"}},
      {{"--pair", "a", "--b", "c"}, common, {"pair[a][--b]", "[c]#0"}},
      {{"--many", "a", "--verbose", "-x", "--", "/y"}, common, {"many[a][--verbose][-x][--][/y]"}},
      {{"--many"}, common, {"many"}},
      {{"--plugin.path=x"}, common, {"plugin.path[x]"}},
      {{"--verb"}, common, {"verbose"}},
      {{"---name=v"}, common, {"-name[v]?"}},
      // Terminator and lone dashes.
      {{"--", "--x", "y"}, common, {"[--x]#0", "[y]#1"}},
      {{"--name", "v", "--", "-a", "--"}, common, {"name[v]", "[-a]#0", "[--]#1"}},
      {{"--"}, common, {}},
      {{"-"}, common, {"[-]#0"}},
      {{""}, common, {"[]#0"}},
      // Positions count positional records only.
      {{"a", "--name", "1", "b"}, common, {"[a]#0", "name[1]", "[b]#1"}},
      // Short options.
      {{"-a"}, common, {"-a"}},
      {{"-ab"}, common, {"-a", "-b"}},
      {{"-aa"}, common, {"-a", "-a"}},
      {{"-aofile"}, common, {"-a", "-o[file]"}},
      {{"-ao", "file"}, common, {"-a", "-o[file]"}},
      {{"-ao", "file", "x"}, common, {"-a", "-o[file]", "[x]#0"}},
      {{"-ofile"}, common, {"-o[file]"}},
      {{"-o=1"}, common, {"-o[=1]"}},
      {{"-o", "-a"}, common, {"-o[-a]"}},
      {{"-Dx=y"}, common, {"define[x=y]"}},
      {{"-D", "x"}, common, {"define[x]"}},
      {{"--", "-5"}, common, {"[-5]#0"}},
      {{"-ofile"}, no_grouping, {"-o[file]"}},
      // Slash options.
      {{"/o", "x"}, with_slash, {"-o[x]"}},
      {{"/ofile"}, with_slash, {"-o[file]"}},
      {{"/a"}, with_slash, {"-a"}},
      {{"/"}, with_slash, {"[/]#0"}},
      {{"/ofile"}, common, {"[/ofile]#0"}},
      // Long options with one dash, declining to the short parser.
      {{"-verbose"}, single_dash_long, {"verbose"}},
      {{"-name=2"}, single_dash_long, {"name[2]"}},
      {{"-name", "2"}, single_dash_long, {"name[2]"}},
      {{"-verb"}, single_dash_long, {"verbose"}},
      {{"-a"}, single_dash_long, {"-a"}},
      {{"-ab"}, single_dash_long, {"-a", "-b"}},
      {{"-Dx"}, single_dash_long, {"define[x]"}},
      {{"/verbose"}, single_dash_long, {"[/verbose]#0"}},
      {{"/verbose"}, single_dash_long | style::short_with_slash, {"verbose"}},
      {{"/ofile"}, single_dash_long | style::short_with_slash, {"-o[file]"}},
      // Only the terminator and the positional fallback.
      {{"--verbose", "-a", "x"}, style::long_value_attached, {"[--verbose]#0", "[-a]#1", "[x]#2"}},
  };
  for (const run_case& c : cases) {
    // Names the tokens and the style in a failure message, as many rows share the same tokens
    // under different styles.
    SCOPED_TRACE(testing::PrintToString(c.tokens) + " style " + std::to_string(c.style));
    cmdline engine = sample_engine(c.tokens, c.style);
    engine.allow_unregistered();  // unknown names show as "name?"
    // The describe() form shows keys as completed by the engine, so "--verb" has to come back as
    // verbose.
    EXPECT_EQ(describe(engine.run()), c.records);
  }
}

// Under negative_numbers a number with a leading '-' is never an option
// unless its second character is a declared short option (-1 here); the
// other forms and every style without the bit are unchanged.
TEST(cmdline_test, negative_numbers_under_each_style) {
  // The names 50 and 1 compete with number tokens. Without the negative_numbers bit, "-5" under
  // single-dash long names resolves to 50; with the bit it is a number, while "-1" stays a short
  // option because that letter is declared.
  options_description declared;
  declared.add_options()            //
      ("offset", takes(1, 1))       //
      ("many", takes(0, UINT_MAX))  //
      ("50", takes(0, 0))           //
      (",n", takes(1, 1))           //
      (",1", takes(1, 1))           //
      (",a", takes(0, 0))           //
      (",b", takes(0, 0));
  // The bit is added to the common style, so grouping and prefix matching go on working beside it;
  // rows that need one of them off mask it out.
  const int numbers = common | style::negative_numbers;
  const int single_dash = numbers | style::long_with_single_dash;
  struct number_case {
    token_list tokens;
    int style;
    std::vector<std::string> records;
  };
  // How a row is read: "-5k" is not a whole number, so it is the short option -5 with the value k.
  // "-1e3" is a number, but -1 is declared, so it becomes -1 with the value e3. After "--offset"
  // the token "-5" is simply the required value, whatever it looks like.
  const std::vector<number_case> cases = {
      {{"-5", "-2.5", "-.5", "-7e3", "-0x10", "-2.5E-3", "-3."},
       numbers,
       {"[-5]#0", "[-2.5]#1", "[-.5]#2", "[-7e3]#3", "[-0x10]#4", "[-2.5E-3]#5", "[-3.]#6"}},
      {{"-5"}, common, {"-5?"}},
      {{"-5", "x"}, numbers & ~style::short_grouping, {"[-5]#0", "[x]#1"}},
      // Not numbers: read as before.
      {{"-5k", "-e3", "-0x", "-.", "-"}, numbers, {"-5[k]?", "-e[3]?", "-0[x]?", "-.?", "[-]#0"}},
      // A declared short option wins.
      {{"-1e3", "-1.5", "-1", "2"}, numbers, {"-1[e3]", "-1[.5]", "-1[2]"}},
      // Values of options, in every form.
      {{"--offset", "-5", "-n", "-.5", "-n-2", "--offset=-1e3"},
       numbers,
       {"offset[-5]", "-n[-.5]", "-n[-2]", "offset[-1e3]"}},
      {{"--off", "-5", "--many", "1", "-2", "-a"}, numbers, {"offset[-5]", "many[1][-2][-a]"}},
      {{"--offset", "-5"}, numbers & ~style::name_prefix_matching, {"offset[-5]"}},
      // Grouping, the terminator and positions among options.
      {{"-ab", "-5", "-an", "-5", "--", "-6"},
       numbers,
       {"-a", "-b", "[-5]#0", "-a", "-n[-5]", "[-6]#1"}},
      // "-5" is a prefix of the long option 50 under single-dash long names,
      // and a short option -5 under slashes: a number all the same.
      {{"-5", "-50"}, single_dash, {"[-5]#0", "[-50]#1"}},
      {{"-5"}, common | style::long_with_single_dash, {"50"}},
      {{"-5", "/5"}, numbers | style::short_with_slash, {"[-5]#0", "-5?"}},
  };
  for (const number_case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.tokens) + " style " + std::to_string(c.style));
    cmdline engine(c.tokens);
    engine.style(c.style);
    engine.set_options_description(declared);
    // Tokens such as "-5k" name no declared option; without this call they would throw instead of
    // giving a record to compare.
    engine.allow_unregistered();
    EXPECT_EQ(describe(engine.run()), c.records);
  }

  // The single-token hook still sees a number first.
  cmdline hooked(token_list{"-5", "-6"});
  // Same style and options as in the table, so the hook is the one thing that can turn "-5" into
  // offset.
  hooked.style(numbers);
  hooked.set_options_description(declared);
  // A pair with an empty name means that the hook declines the token, and the built-in parsers
  // then get it.
  hooked.set_additional_parser([](const std::string& token) {
    return token == "-5" ? std::make_pair(std::string("offset"), token)
                         : std::pair<std::string, std::string>();
  });
  // "-5" becomes a named option and uses up no position, so "-6" is the positional token 0.
  EXPECT_EQ(describe(hooked.run()), (std::vector<std::string>{"offset[-5]", "[-6]#0"}));
}

// Covers the errors of a run in which unknown options are not allowed, each with its type and its
// full text.
TEST(cmdline_test, errors_of_token_lists) {
  struct error_case {
    token_list tokens;
    int style;
    // type_info cannot be copied, so the row holds a reference; the object behind typeid lasts
    // until the program ends.
    const std::type_info& type;
    std::string what;
  };
  const auto& syntax = typeid(invalid_command_line_syntax);
  const auto& unknown = typeid(unknown_option);
  const auto& ambiguous = typeid(ambiguous_option);
  // Some tokens fail differently by style. "-ver" is the unknown short option -v under the common
  // style, but an ambiguous long name under single_dash_long. "-ab" without grouping gives a the
  // attached value b, which a switch cannot take, so it is an extra parameter and not an unknown
  // option.
  const std::vector<error_case> cases = {
      {{"--name"}, common, syntax, "required parameter is missing in 'name'"},
      {{"--pair", "a"}, common, syntax, "required parameter is missing in 'pair'"},
      {{"-o"}, common, syntax, "required parameter is missing in '-o'"},
      {{"-ao"}, common, syntax, "required parameter is missing in '-o'"},
      {{"-D"}, common, syntax, "required parameter is missing in 'define'"},
      {{"--name="}, common, syntax, "adjacent parameter is empty in 'name'"},
      {{"--undeclared="}, common, syntax, "adjacent parameter is empty in 'undeclared'"},
      // A long option without a name is unknown as given, never positional.
      {{"--=notes.txt"}, common, unknown, "unknown option --=notes.txt"},
      {{"--="}, common, unknown, "unknown option --="},
      {{"a", "--=v", "b"}, common, unknown, "unknown option --=v"},
      {{"-=v"}, single_dash_long, unknown, "unknown option -="},
      {{"--switch=1"}, common, syntax, "extra parameter in 'switch'"},
      {{"-ab"}, no_grouping, syntax, "extra parameter in '-a'"},
      {{"/ab"}, with_slash, syntax, "extra parameter in '-a'"},
      {{"-verbose="}, single_dash_long, syntax, "adjacent parameter is empty in 'verbose'"},
      {{"--verbosity"}, common, unknown, "unknown option verbosity"},
      {{"--verb"}, no_prefix, unknown, "unknown option verb"},
      {{"-q"}, common, unknown, "unknown option -q"},
      {{"-aq"}, common, unknown, "unknown option -q"},
      {{"-5"}, common, unknown, "unknown option -5"},
      {{"-ver"}, common, unknown, "unknown option -v"},
      {{"--ver"}, common, ambiguous, "ambiguous option ver"},
      {{"-ver"}, single_dash_long, ambiguous, "ambiguous option ver"},
  };
  for (const error_case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.tokens) + " style " + std::to_string(c.style));
    // A fresh engine for each row is needed, because a failed run has already consumed part of its
    // tokens.
    cmdline engine = sample_engine(c.tokens, c.style);
    expect_error([&] { engine.run(); }, c.type, c.what);
  }
}

// Checks the fixed text of each kind first without an engine, then that a real run sets the kind
// as well as the text.
TEST(cmdline_test, syntax_error_kinds_and_texts) {
  using syntax = invalid_command_line_syntax;
  // The two cast values are no named kinds; they must fall back to "unknown error" and not fail.
  const std::vector<std::pair<syntax::kind_t, std::string>> texts = {
      {syntax::long_option_refused, "long options are not allowed"},
      {syntax::long_attached_value_refused, "parameters adjacent to long options not allowed"},
      {syntax::short_attached_value_refused, "parameters adjust to short options are not allowed"},
      {syntax::attached_value_empty, "adjacent parameter is empty"},
      {syntax::value_missing, "required parameter is missing"},
      {syntax::value_surplus, "extra parameter"},
      {static_cast<syntax::kind_t>(0), "unknown error"},
      {static_cast<syntax::kind_t>(36), "unknown error"},
  };
  for (const auto& [kind, text] : texts) {
    SCOPED_TRACE(text);
    EXPECT_EQ(syntax::error_message(kind), text);
    // Built by hand from a token and a kind: the message joins the two, so value_surplus with tok
    // reads "extra parameter in 'tok'".
    const syntax thrown("tok", kind);
    EXPECT_EQ(thrown.kind(), kind);
    EXPECT_EQ(thrown.what(), text + " in 'tok'");
    // The parts stay available one by one, so a handler need not cut the token out of the message.
    EXPECT_EQ(thrown.offending_tokens, "tok");
    EXPECT_EQ(thrown.problem_text, text);
  }
  // "name" needs one value and the list ends after it, which is the shortest way to a missing
  // value.
  cmdline engine = sample_engine({"--name"});
  expect_error<syntax>(
      [&] { engine.run(); }, "required parameter is missing in 'name'",
      [](const syntax& thrown) { EXPECT_EQ(thrown.kind(), syntax::value_missing); });
}

// allow_unregistered() turns an unknown name into a marked record. The engine knows no token
// counts for such an option, so it takes an attached value but no following token.
TEST(cmdline_test, unknown_options_kept_when_allowed) {
  // In "-aq" the switch a is known and the group goes on to q, giving two records. In "-qa" the
  // first letter is already unknown, so the rest of the token is kept as its value: "-q[a]?".
  const std::vector<std::pair<token_list, std::vector<std::string>>> cases = {
      {{"--foo", "bar"}, {"foo?", "[bar]#0"}},
      {{"--foo=1"}, {"foo[1]?"}},
      {{"-q", "x"}, {"-q?", "[x]#0"}},
      {{"-aq"}, {"-a", "-q?"}},
      {{"-qa"}, {"-q[a]?"}},
  };
  for (const auto& [tokens, records] : cases) {
    SCOPED_TRACE(testing::PrintToString(tokens));
    cmdline engine = sample_engine(tokens);
    engine.allow_unregistered();
    EXPECT_EQ(describe(engine.run()), records);
  }
  // An empty long name is an error even so: no option can be stored under it.
  for (const std::string token : {"--=v", "--="}) {
    // The token in front is an ordinary one, so the error arises after a record has already been
    // made.
    cmdline engine = sample_engine({"x", token});
    engine.allow_unregistered();
    expect_error([&] { engine.run(); }, typeid(unknown_option), "unknown option " + token);
  }
}

// An engine without a description still sorts tokens by their form; what it lacks is any name to
// match them with.
TEST(cmdline_test, without_a_description_every_name_is_unknown) {
  // "a" is positional and needs no description, so the failure is due to "--x" alone.
  cmdline rejecting(token_list{"a", "--x"});
  expect_error([&] { rejecting.run(); }, typeid(unknown_option), "unknown option x");

  cmdline keeping(token_list{"a", "--x", "-yz", "--", "-w"});
  // With single-dash long names on, "-yz" could be a long name; as nothing matches it, the token
  // is left to the short parser and read as -y with the value z.
  keeping.style(common | style::long_with_single_dash | style::short_with_slash);
  keeping.allow_unregistered();
  // The terminator gives no record of its own, and "-w" behind it is the second positional token,
  // hence #1.
  EXPECT_EQ(describe(keeping.run()), (std::vector<std::string>{"[a]#0", "x?", "-y[z]?", "[-w]#1"}));
}

TEST(cmdline_test, positional_records_are_named) {
  positional_options_description positional;
  // A count of 1 gives "input" the first position, and -1 gives "extra" all that follow, however
  // many there are.
  positional.add("input", 1).add("extra", -1);
  // An option between two positional tokens, and a token that looks like an option after the
  // terminator, check that names go by position and not by place in the list.
  cmdline engine(token_list{"a", "--verbose", "b", "--", "--c"});
  engine.set_options_description(sample_options());
  engine.set_positional_options(positional);
  // The positions run 0, 1, 2 across the three positional records; verbose between them does not
  // count.
  EXPECT_EQ(describe(engine.run()),
            (std::vector<std::string>{"input[a]#0", "verbose", "extra[b]#1", "extra[--c]#2"}));
}

// A positional description limits how many tokens a run accepts; without one, as in the earlier
// tests, such tokens stay unnamed and unlimited.
TEST(cmdline_test, too_many_positional_tokens) {
  positional_options_description two;
  two.add("input", 2);
  // One token more than the two names allow.
  cmdline engine(token_list{"a", "b", "c"});
  engine.set_options_description(sample_options());
  engine.set_positional_options(two);
  expect_error([&] { engine.run(); }, typeid(too_many_positional_options_error),
               "too many positional options");

  // An empty description is not the same as none: once it is set it allows zero positional tokens,
  // so the single "a" is already too many.
  positional_options_description none;
  cmdline unnamed(token_list{"a"});
  unnamed.set_positional_options(none);
  expect_error([&] { unnamed.run(); }, typeid(too_many_positional_options_error),
               "too many positional options");
}

// A hook that claims "+x" as include x, "+" as include with an empty value,
// and logs every token it is asked about.
struct plus_hook {
  // A pointer, so that a copy of the hook kept by an engine writes to the same list; the list has
  // to outlive every run.
  token_list* asked;
  std::pair<std::string, std::string> operator()(const std::string& token) const {
    // Logged before the decision, so the list also shows the tokens that the hook declines.
    asked->push_back(token);
    // An empty pair declines the token. The test for an empty token comes first because there is
    // no first character to look at.
    if (token.empty() || token[0] != '+') return {};
    // For "+" alone substr(1) is the empty string, so the option gets one empty value: "include[]"
    // and not "include".
    return {"include", token.substr(1)};
  }
};

TEST(cmdline_test, single_token_hook_sees_tokens_before_the_built_in_parsers) {
  token_list asked;
  // Mixes tokens that the hook claims with a value, a switch and the terminator, so the log tells
  // which of them reach the hook.
  cmdline engine = sample_engine({"+x", "--name", "v", "+", "-a", "--", "+y"});
  engine.set_additional_parser(plus_hook{&asked});
  // "+x" and "+" are claimed. The hook declines "--name", whose parser then takes v along; it
  // declines "--" too, and the terminator turns "+y" into a plain positional token.
  EXPECT_EQ(describe(engine.run()),
            (std::vector<std::string>{"include[x]", "name[v]", "include[]", "-a", "[+y]#0"}));
  // "v" was taken as a value and "+y" by the terminator: the hook never saw them.
  EXPECT_EQ(asked, (token_list{"+x", "--name", "+", "-a", "--"}));
}

// Two ends of a hook's life: taken away before the run, and throwing during it.
TEST(cmdline_test, single_token_hook_removed_and_failing) {
  cmdline engine = sample_engine({"+x"});
  token_list asked;
  engine.set_additional_parser(plus_hook{&asked});
  // An empty function takes the hook off again; "+x" then has no meaning of its own and becomes
  // positional.
  engine.set_additional_parser({});
  EXPECT_EQ(describe(engine.run()), (std::vector<std::string>{"[+x]#0"}));

  // Two tokens, so that the check below can tell a hook that failed on the first from one that
  // failed later.
  cmdline failing = sample_engine({"a", "b"});
  failing.set_additional_parser([](const std::string&) -> std::pair<std::string, std::string> {
    throw std::runtime_error("hook failed");
  });
  expect_error([&] { failing.run(); }, typeid(std::runtime_error), "hook failed");
  // The hook threw on "a" before anything was taken from the list, so both tokens are still there.
  EXPECT_EQ(failing.remaining_arguments(), (token_list{"a", "b"}));
}

// The custom parser gets the list by reference. It may consume from it, rewrite it, or return
// records and leave it alone; one token here tries each of these ways.
TEST(cmdline_test, custom_style_parser_sees_every_remaining_list_first) {
  std::vector<token_list> seen;
  cmdline engine = sample_engine({"@expand", "x", "!v", "--", "y"});
  engine.extra_style_parser([&seen](token_list& tokens) {
    // Stores a copy of the list as it is before this call changes it.
    seen.push_back(tokens);
    std::vector<basic_option<char>> records;
    // front() relies on the list not being empty; the lists expected below all hold at least one
    // token.
    if (tokens.front() == "@expand") {
      // Replaces itself with two tokens the built-in parsers then read.
      tokens.erase(tokens.begin());
      // The list grows by one token and no record is returned, so the engine comes back to the
      // custom parser with the new front.
      tokens.insert(tokens.begin(), {"--name", "v"});
    } else if (tokens.front() == "!v") {
      tokens.erase(tokens.begin());
      records.emplace_back();
      // Just a prefix: the engine completes the record of a custom parser like one of its own, and
      // the result shows verbose.
      records.back().option_key = "verb";
    } else if (tokens.front() == "x") {
      // A record returned without consuming: kept, and "x" goes on.
      records.emplace_back();
      records.back().option_key = "switch";
    }
    return records;
  });
  // The record switch comes before [x]#0, because it was returned while "x" was still waiting to
  // be read.
  EXPECT_EQ(describe(engine.run()),
            (std::vector<std::string>{"name[v]", "switch", "[x]#0", "verbose", "[y]#1"}));
  // The second list is the result of the rewriting. No list starts with "v" or "y": the first was
  // taken as the value of --name, the second by the terminator. "x" comes to the front once, as
  // the built-in parsers read it in the same round.
  const std::vector<token_list> expected_seen = {
      {"@expand", "x", "!v", "--", "y"},
      {"--name", "v", "x", "!v", "--", "y"},
      {"x", "!v", "--", "y"},
      {"!v", "--", "y"},
      {"--", "y"},
  };
  EXPECT_EQ(seen, expected_seen);
}

// Records of a custom parser go through the same completion and naming as built-in ones, even with
// a state that the built-in parsers do not produce.
TEST(cmdline_test, custom_records_are_completed_and_named) {
  positional_options_description positional;
  positional.add("input", -1);
  // Each token that starts with @ is followed by a plain one, which shows whether the record
  // before it took more values.
  cmdline engine = sample_engine({"@2", "c", "@p", "d", "@n", "e"});
  engine.set_positional_options(positional);
  engine.extra_style_parser([](token_list& tokens) {
    std::vector<basic_option<char>> records;
    // Returning no records and leaving the list alone passes the token on to the built-in parsers.
    // The inner front() needs a token that is not empty, as all of them are here.
    if (tokens.front().front() != '@') return records;
    records.emplace_back();
    basic_option<char>& record = records.back();
    if (tokens.front() == "@2") {
      // Already more tokens than "name" takes: it takes no more.
      record.option_key = "name";
      // Two values where "name" allows one: the engine keeps both and adds none, so "c" is left
      // over and becomes input[c]#0.
      record.value_tokens = {"a", "b"};
    } else if (tokens.front() == "@p") {
      // A named record with a position of its own is renamed.
      record.option_key = "verbose";
      // A position on a record makes it positional for the naming step, so the key verbose gives
      // way to "input" while the 7 stays.
      record.position = 7;
    } else {
      // Two records: only the last takes following tokens.
      record.option_key = "count";
      // Growing the vector can move its records and leave `record` dangling, so its key is set
      // before this line and the second record is reached through back().
      records.emplace_back();
      records.back().option_key = "count";
    }
    // Has to happen before returning: the engine fills the last record from the front of the list,
    // where the @ token would otherwise be taken as its value.
    tokens.erase(tokens.begin());
    return records;
  });
  // The 7 does not disturb the counting: "c" has position 0 and "d" has 1. Of the two count
  // records just the second gets "e".
  EXPECT_EQ(describe(engine.run()), (std::vector<std::string>{"name[a][b]", "input[c]#0", "input#7",
                                                              "input[d]#1", "count", "count[e]"}));
}

TEST(cmdline_test, custom_style_parser_exception_passes_through) {
  cmdline engine = sample_engine({"a", "stop", "b"});
  engine.extra_style_parser([](token_list& tokens) {
    if (tokens.front() == "stop") {
      // Erased before the throw, so the remaining list shows that the engine does not put back
      // what a parser took.
      tokens.erase(tokens.begin());
      throw std::runtime_error("parser failed");
    }
    return std::vector<basic_option<char>>{};
  });
  expect_error([&] { engine.run(); }, typeid(std::runtime_error), "parser failed");
  // "a" went to the built-in parsers and "stop" was erased by the custom one, which leaves "b".
  EXPECT_EQ(engine.remaining_arguments(), (token_list{"b"}));
}

// Whether a failed run can be repeated depends on where it failed: a token that was already
// consumed is gone, while one that its parser refused is met again.
TEST(cmdline_test, tokens_left_after_a_throw_and_a_second_run) {
  struct throw_case {
    token_list tokens;
    int style;
    const std::type_info& type;
    std::string what;
    // Compared after the first run and, when the second run throws too, once more after that one.
    token_list left;                      // what the failed run leaves
    bool second_run_throws;               // the failing token is still there
    std::vector<std::string> second_run;  // otherwise: what a second run gives
  };
  const auto& syntax = typeid(invalid_command_line_syntax);
  const auto& unknown = typeid(unknown_option);
  const auto& ambiguous = typeid(ambiguous_option);
  const std::string missing_name = "required parameter is missing in 'name'";
  const std::string missing_pair = "required parameter is missing in 'pair'";
  const std::string empty_name = "adjacent parameter is empty in 'name'";
  const std::string empty_verbose = "adjacent parameter is empty in 'verbose'";
  // With "--pair x" the option itself is consumed, but the shortage is found before any value is
  // taken, so x remains. "-verbose=" stays in the list in its rewritten form "--verbose=", and the
  // second run has to fail on that with the same message.
  const std::vector<throw_case> cases = {
      // Thrown while completing the record: the token is already consumed.
      {{"a", "--verbosity", "b", "c"},
       common,
       unknown,
       "unknown option verbosity",
       {"b", "c"},
       false,
       {"[b]#0", "[c]#1"}},
      {{"a", "--name"}, common, syntax, missing_name, {}, false, {}},
      {{"--pair", "x"}, common, syntax, missing_pair, {"x"}, false, {"[x]#0"}},
      {{"a", "-aq", "b"}, common, unknown, "unknown option -q", {"b"}, false, {"[b]#0"}},
      {{"a", "--ver", "b"}, common, ambiguous, "ambiguous option ver", {"b"}, false, {"[b]#0"}},
      // Thrown by the parser: the token stays, as the parser left it.
      {{"a", "--name=", "b"}, common, syntax, empty_name, {"--name=", "b"}, true, {}},
      {{"a", "-verbose=", "b"},
       single_dash_long,
       syntax,
       empty_verbose,
       {"--verbose=", "b"},
       true,
       {}},
      {{"a", "-ver", "b"},
       single_dash_long,
       ambiguous,
       "ambiguous option ver",
       {"-ver", "b"},
       true,
       {}},
  };
  for (const throw_case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.tokens));
    cmdline engine = sample_engine(c.tokens, c.style);
    expect_error([&] { engine.run(); }, c.type, c.what);
    // Checked between the runs, since the second one changes the list again.
    EXPECT_EQ(engine.remaining_arguments(), c.left);
    if (c.second_run_throws) {
      expect_error([&] { engine.run(); }, c.type, c.what);
      // Failing twice must not eat into the list: a loop that simply runs again would see the same
      // error each time.
      EXPECT_EQ(engine.remaining_arguments(), c.left);
    } else {
      // The positional count starts from 0 again, and the "a" read by the failed run does not come
      // back.
      EXPECT_EQ(describe(engine.run()), c.second_run);
      EXPECT_TRUE(engine.remaining_arguments().empty());
    }
  }
}

// The engine after a throw: the tokens not consumed stay, the records built
// so far are gone, and after a change of settings a second run parses the
// rest, whose records store() accepts.
TEST(cmdline_test, run_after_a_throw_parses_what_remains) {
  options_description engine_options;
  // "verb" is a prefix of both verbose and verbatim, which gives the ambiguous case. "name" takes
  // a token and is the option looked up in the map at the end.
  engine_options.add_options()("verbose,v", "")("name", new untyped_value())("verbatim", "");
  positional_options_description one_positional;
  one_positional.add("name", 1);

  struct engine_case {
    const char* label;
    token_list tokens;
    // Called after the description is set, so a case may replace settings but need not repeat
    // them.
    std::function<void(detail::cmdline&)> configure;  // before the first run
    // Shows what a program could change before going on: allow unknown options, or take off a hook
    // that refuses a token.
    std::function<void(detail::cmdline&)> repair;     // between the runs
    const std::type_info& type;
    std::string message;
    token_list remaining;
    std::vector<std::string> second_run;  // "key[tokens]" of each record
  };
  const auto no_change = [](detail::cmdline&) {};
  // Most cases start with a token that is read without trouble, such as "-v". Its record must be
  // missing from second_run, which shows that a failed run keeps no records.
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
               // Thrown while the token is still in the list, so "stop" remains and, with the hook
               // gone, is read as a positional token.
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
      {"value attached to a switch, cut from its token, which stays consumed",
       {"-v", "--verbatim=1", "--name", "n"},
       no_change,
       no_change,
       typeid(invalid_command_line_syntax),
       "extra parameter in 'verbatim'",
       {"--name", "n"},
       {"name[n]"}},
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
    // Needed in both runs; the engine is not given the description again after the failure.
    engine.set_options_description(engine_options);
    c.configure(engine);
    expect_error([&] { engine.run(); }, c.type, c.message);
    EXPECT_EQ(engine.remaining_arguments(), c.remaining);

    c.repair(engine);
    // The records get the same description that the engine used, which store() needs to find the
    // semantic of "name".
    parsed_options second(&engine_options);
    second.records = engine.run();
    // The second run must finish the list; a token left here would mean that it stopped early.
    EXPECT_TRUE(engine.remaining_arguments().empty());
    std::vector<std::string> described;
    for (const option& record : second.records) {
      std::string text = record.option_key + "[";
      // The tokens are joined without brackets of their own, which is enough here, as no record in
      // the table has more than one.
      for (const std::string& token : record.value_tokens) text += token;
      described.push_back(text + "]");
    }
    EXPECT_EQ(described, c.second_run);
    variables_map map;
    // The records of a second run must be as complete as those of a first one, so they are taken
    // through storing and notifying too.
    store(second, map);
    notify(map);
    // Wherever the second run gives records, one of them is "name"; the positional ones have no
    // key and do not count towards it.
    EXPECT_EQ(map.count("name"), c.second_run.empty() ? 0u : 1u);
  }
}

TEST(cmdline_test, successful_run_consumes_everything) {
  cmdline engine = sample_engine({"--name", "v", "x"});
  // Building and configuring the engine consumes nothing; the tokens go when run() reads them.
  EXPECT_EQ(engine.remaining_arguments(), (token_list{"--name", "v", "x"}));
  EXPECT_EQ(describe(engine.run()), (std::vector<std::string>{"name[v]", "[x]#0"}));
  EXPECT_TRUE(engine.remaining_arguments().empty());
  // A further run on the empty list is no error and does not repeat the earlier records.
  EXPECT_TRUE(engine.run().empty());
}

// The constructor for main's arguments skips the program name and has to cope with counts and
// arrays that do not fit together.
TEST(cmdline_test, tokens_from_argc_and_argv) {
  const char* const program[] = {"prog", "--a", "b", nullptr};
  // The count of 4 covers "y", but a null pointer stands before it: reading stops there and "y" is
  // left out.
  const char* const broken[] = {"prog", "x", nullptr, "y"};
  // argc counts the program name, so 3 gives two tokens.
  EXPECT_EQ(cmdline(3, program).remaining_arguments(), (token_list{"--a", "b"}));
  EXPECT_EQ(cmdline(1, program).remaining_arguments(), token_list{});
  EXPECT_EQ(cmdline(0, program).remaining_arguments(), token_list{});
  // Zero and negative counts leave no tokens and not even a program name to skip.
  EXPECT_EQ(cmdline(-1, program).remaining_arguments(), token_list{});
  // The count promises three entries but the array is null, which gives an empty list.
  EXPECT_EQ(cmdline(3, nullptr).remaining_arguments(), token_list{});
  EXPECT_EQ(cmdline(4, broken).remaining_arguments(), token_list{"x"});
}

// The parsers and finish_option called on a list of one's own: they work
// on its front and remove what they take, whatever the list is.
TEST(cmdline_test, parsers_called_directly) {
  using parser_member = std::vector<basic_option<char>> (cmdline::*)(token_list&);
  struct direct_case {
    const char* parser_name;
    // A pointer to member, so one loop can drive all the parsers; they share the signature that
    // takes a list and returns records.
    parser_member parser;
    int style;
    token_list before;
    std::vector<std::string> records;
    token_list after;
  };
  // The records are raw here, before completion. "--verb=v" keeps the key verb, no record is
  // marked unregistered, and the terminator's records have no position yet. "/ab" gives -a with
  // the value b, as the slash parser does not group; in a whole run that becomes the error about
  // an extra parameter. A parser that does not recognise the front returns nothing and leaves the
  // list as it was.
  const std::vector<direct_case> cases = {
      {"long", &cmdline::parse_long_option, common, {"--verb=v", "w"}, {"verb[v]"}, {"w"}},
      {"long", &cmdline::parse_long_option, common, {"--x"}, {"x"}, {}},
      {"long", &cmdline::parse_long_option, common, {"-x", "--y"}, {}, {"-x", "--y"}},
      {"long", &cmdline::parse_long_option, common, {"--"}, {}, {"--"}},
      {"long", &cmdline::parse_long_option, common, {}, {}, {}},
      {"terminator", &cmdline::parse_terminator, common, {"--", "-a", "b"}, {"[-a]", "[b]"}, {}},
      {"terminator", &cmdline::parse_terminator, common, {"--"}, {}, {}},
      {"terminator", &cmdline::parse_terminator, common, {"-", "x"}, {}, {"-", "x"}},
      {"short", &cmdline::parse_short_option, common, {"-ab", "x"}, {"-a", "-b"}, {"x"}},
      {"short", &cmdline::parse_short_option, common, {"-qa"}, {"-q[a]"}, {}},
      {"short", &cmdline::parse_short_option, no_grouping, {"-ab"}, {"-a[b]"}, {}},
      {"short", &cmdline::parse_short_option, common, {"-"}, {}, {"-"}},
      {"short", &cmdline::parse_short_option, common, {"--a"}, {}, {"--a"}},
      {"dos", &cmdline::parse_dos_option, with_slash, {"/ofile", "x"}, {"-o[file]"}, {"x"}},
      {"dos", &cmdline::parse_dos_option, with_slash, {"/ab"}, {"-a[b]"}, {}},
      {"dos", &cmdline::parse_dos_option, with_slash, {"/"}, {}, {"/"}},
      {"disguised",
       &cmdline::parse_disguised_long_option,
       single_dash_long,
       {"-verbose=2", "x"},
       {"verbose[2]"},
       {"x"}},
      {"disguised",
       &cmdline::parse_disguised_long_option,
       single_dash_long,
       {"-verb"},
       {"verb"},
       {}},
      {"disguised", &cmdline::parse_disguised_long_option, single_dash_long, {"-a"}, {}, {"-a"}},
      {"disguised",
       &cmdline::parse_disguised_long_option,
       single_dash_long,
       {"/verbose"},
       {},
       {"/verbose"}},
      {"disguised",
       &cmdline::parse_disguised_long_option,
       single_dash_long | style::short_with_slash,
       {"/verbose"},
       {"verbose"},
       {}},
      {"hook", &cmdline::handle_additional_parser, common, {"+x", "y"}, {"include[x]"}, {"y"}},
      {"hook", &cmdline::handle_additional_parser, common, {"+"}, {"include[]"}, {}},
      {"hook", &cmdline::handle_additional_parser, common, {"x"}, {}, {"x"}},
  };
  // Filled by the hook but not checked; plus_hook just needs a list to write to.
  token_list asked;
  for (const direct_case& c : cases) {
    SCOPED_TRACE(std::string(c.parser_name) + " " + testing::PrintToString(c.before));
    // The engine holds no tokens of its own; it lends the parser its style, its options and its
    // hook.
    cmdline engine = sample_engine({}, c.style);
    // Set for every row, though only the hook rows call it: the other parsers must not consult it.
    engine.set_additional_parser(plus_hook{&asked});
    token_list tokens = c.before;
    // The inner parentheses are needed, because a call binds tighter than the .* operator.
    EXPECT_EQ(describe((engine.*c.parser)(tokens)), c.records);
    EXPECT_EQ(tokens, c.after);
  }
}

// finish_option() resolves the key to its full name and then fills up the values from the front of
// the rest.
TEST(cmdline_test, finish_option_called_directly) {
  struct finish_case {
    std::string key;
    // Tokens that the record already has, such as an attached value; they count towards what the
    // option takes.
    token_list held;
    token_list rest_before;
    std::string record;
    token_list rest_after;
  };
  // "pair" holding a takes b to reach its two and leaves c; holding three already, it takes none
  // and drops none. "plugin.x" matches the wildcard plugin.* and keeps the key as written. An
  // empty key marks a positional record, which passes through unchanged.
  const std::vector<finish_case> cases = {
      {"name", {}, {"v", "w"}, "name[v]", {"w"}},
      {"-D", {}, {"v"}, "define[v]", {}},
      {"verb", {}, {"v"}, "verbose", {"v"}},
      {"plugin.x", {"1"}, {"2"}, "plugin.x[1]", {"2"}},
      {"pair", {"a"}, {"b", "c"}, "pair[a][b]", {"c"}},
      {"pair", {"a", "b", "c"}, {"d"}, "pair[a][b][c]", {"d"}},
      {"many", {}, {"a", "--b", "-c"}, "many[a][--b][-c]", {}},
      {"", {"p"}, {"x"}, "[p]", {"x"}},
  };
  for (const finish_case& c : cases) {
    SCOPED_TRACE(c.key);
    cmdline engine = sample_engine({});
    basic_option<char> record;
    record.option_key = c.key;
    record.value_tokens = c.held;
    token_list rest = c.rest_before;
    engine.finish_option(record, rest);
    EXPECT_EQ(describe(record), c.record);
    EXPECT_EQ(rest, c.rest_after);
  }

  // A pair with a single token to take: the call must fail as a whole.
  cmdline engine = sample_engine({});
  basic_option<char> pair;
  pair.option_key = "pair";
  token_list rest = {"a"};
  expect_error([&] { engine.finish_option(pair, rest); }, typeid(invalid_command_line_syntax),
               "required parameter is missing in 'pair'");
  // The shortage is noticed before anything moves, so neither the list nor the record is left half
  // changed.
  EXPECT_EQ(rest, token_list{"a"});
  EXPECT_TRUE(pair.value_tokens.empty());
}

// Odd bytes and shapes never read out of bounds: every token gives records
// or one of the library's errors, under every style.
TEST(cmdline_test, odd_tokens_give_records_or_library_errors) {
  // Mixes bare prefixes, bytes outside ASCII, a zero byte and very long tokens. The zero byte
  // needs the constructor with a length, since a literal would end at it and give an empty string.
  const token_list odd = {"",
                          "-",
                          "--",
                          "---",
                          "=",
                          "-=",
                          "--=",
                          "--==",
                          "/=",
                          "/",
                          "-\xff",
                          "--\xc3\xa9=\xff",
                          "/\x80",
                          "\xfe\xff",
                          std::string(1, '\0'),
                          "-" + std::string(10000, 'a'),
                          "--" + std::string(100000, 'x') + "=" + std::string(100000, '='),
                          std::string(100000, '-')};
  // The last style turns on neither long nor short options, so there everything falls to the
  // terminator and the positional fallback.
  const std::vector<int> styles = {common, no_grouping, with_slash,
                                   single_dash_long | style::short_with_slash,
                                   style::long_value_attached};
  for (int style_bits : styles) {
    for (const std::string& token : odd) {
      // Cut to eight characters, as some tokens have a hundred thousand.
      SCOPED_TRACE(std::to_string(style_bits) + " " + token.substr(0, 8));
      // Both settings are tried: with unknown options allowed, a token gets past the first check
      // and reaches code that the error would otherwise hide.
      for (bool allowed : {false, true}) {
        // Puts the odd token in three places: at the front, as the value of an option, and after a
        // finished option.
        cmdline engine = sample_engine({token, "--name", token, token}, style_bits);
        if (allowed) engine.allow_unregistered();
        // Just the library's own errors are caught; any other exception leaves the loop and fails
        // the test.
        try {
          const std::vector<basic_option<char>> records = engine.run();
          // A run that succeeds has at least one record, because "--name" ends up as an option or
          // as a positional token.
          EXPECT_FALSE(records.empty());
        } catch (const error&) {
        }
      }
    }
  }
  // The whole list as one command line, once without the terminator.
  for (std::size_t skipped : {std::size_t{2}, odd.size()}) {
    token_list all;
    for (std::size_t index = 0; index < odd.size(); ++index) {
      // Index 2 is "--". With it in place everything behind it is positional, so the round that
      // skips it is the one that brings the later tokens before the option parsers. odd.size()
      // matches no index and skips nothing.
      if (index != skipped) all.push_back(odd[index]);
    }
    cmdline engine = sample_engine(all, single_dash_long | style::short_with_slash);
    engine.allow_unregistered();
    try {
      EXPECT_FALSE(engine.run().empty());
    } catch (const error&) {
    }
  }
}

}  // namespace
}  // namespace zorvat::argvane
