// Tests of parse_config_file and the configuration iterators: the line
// grammar (comments, trimming, sections, "="), the name check against exact
// and wildcard names, the declaration checks made before reading, byte-order
// marks, streams that end early, fail or throw by their exception mask, wide
// streams, and the file-name form with files it cannot open or read.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "zorvat/argvane.hpp"
#include "zorvat/argvane/detail/config_file.hpp"

#include "support/expect_error.hpp"
#include "support/records.hpp"
#include "support/scoped_directory.hpp"

namespace zorvat::argvane {
namespace {

using argvane_test::expect_error;
using argvane_test::record_list;
using argvane_test::records_of;
using argvane_test::token_list;

// The declarations of most tests: two exact names and one wildcard.
options_description declared_options() {
  // A trailing star makes a declared name a wildcard, so "plugin.path" passes the name check while
  // "plugin." and plain "plugin" do not.
  options_description declared;
  declared.add_options()("name", new untyped_value())("a.b", new untyped_value())(
      "plugin.*", new untyped_value());
  return declared;
}

// What a parse gave: its records, or the class and the whole what() of the
// exception it threw.
struct outcome {
  // Left empty when the parse threw, since a failed parse returns nothing, not even the records of
  // the good lines before the error.
  record_list records;
  // Empty when nothing was thrown, so comparing it with "" also checks that the parse succeeded.
  std::string error_class;
  std::string message;
};

// The class name of a thrown library error, by its exact type.
std::string class_of(const std::exception& failure) {
  // The reference is to a polymorphic type, so typeid gives the class really thrown. A class
  // derived from one of these would match none of them and come back under its own type name,
  // which then fails the comparison.
  if (typeid(failure) == typeid(invalid_syntax)) return "invalid_syntax";
  if (typeid(failure) == typeid(unknown_option)) return "unknown_option";
  if (typeid(failure) == typeid(error)) return "error";
  return typeid(failure).name();
}

// Turns a parse into a value that can be compared, so one table can hold good and bad input. An
// exception not derived from std::exception is not caught here and fails the whole test.
outcome parse_text(const std::string& text, const options_description& declared) {
  std::istringstream stream(text);
  outcome result;
  try {
    result.records = records_of(parse_config_file(stream, declared));
  } catch (const std::exception& failure) {
    // Replaces the whole outcome, so an error never appears together with records.
    result = {{}, class_of(failure), failure.what()};
  }
  return result;
}

// Expected outcome of a parse that succeeds; the empty class and message state that no exception
// is expected.
outcome gives(record_list records) { return {std::move(records), "", ""}; }
outcome fails(std::string error_class, std::string message) {
  return {{}, std::move(error_class), std::move(message)};
}

// One input text with the exact outcome it must have; the label is what a failure message shows.
struct line_case {
  std::string label;
  std::string text;
  outcome expected;
};

TEST(config_file_test, lines_give_records_or_errors) {
  // A value and a line far longer than usual, to show that neither is cut or refused for its
  // length, and that the error message quotes the line whole.
  const std::string long_value(1'000'000, 'x');
  const std::string long_line(1'000'000, 'y');
  // A "#" cuts the line wherever it stands: "name = a#b" gives "a", and "[a#]" is left as "[a", no
  // longer a section. A section puts its name and a dot before each key, so "[a]" and "b" make
  // "a.b", while "[a.]" gets no second dot. The name is checked before the value, so "zzz ="
  // reports the unknown name. The NUL case passes the length 10 because a plain literal would end
  // at the NUL.
  const std::vector<line_case> cases = {
      {"comment after value", "name = value # note", gives({{"name", {"value"}}})},
      {"blanks around", "  name=value  ", gives({{"name", {"value"}}})},
      {"tabs and carriage return", "name\t=\tvalue\r", gives({{"name", {"value"}}})},
      {"later equals in value", "name = x=y", gives({{"name", {"x=y"}}})},
      {"blank inside value", "name = a  b", gives({{"name", {"a  b"}}})},
      {"hash inside value", "name = a#b", gives({{"name", {"a"}}})},
      {"nothing but blanks and comments", "\n   \n\t\r\n# only a comment\n#\n###", gives({})},
      {"section", "[a]\nb = 1", gives({{"a.b", {"1"}}})},
      {"section ending in a dot", "[a.]\nb = 1", gives({{"a.b", {"1"}}})},
      {"comment after section", "[a] # the a section\nb = 1", gives({{"a.b", {"1"}}})},
      {"section persists", "[a]\nb = 1\n\n# between\nb = 2",
       gives({{"a.b", {"1"}}, {"a.b", {"2"}}})},
      {"later section replaces", "[plugin]\n[a]\nb = 1", gives({{"a.b", {"1"}}})},
      {"no way back to no section", "[a]\nname = 1",
       fails("unknown_option", "unknown option a.name")},
      {"blanks in section name", "[ a ]\nb = 1", fails("unknown_option", "unknown option  a .b")},
      {"empty section name", "[]\nname = 1", fails("unknown_option", "unknown option .name")},
      {"text after section", "[a]b", fails("invalid_syntax", "unrecognized line in '[a]b'")},
      {"name alone", "name", fails("invalid_syntax", "unrecognized line in 'name'")},
      {"name alone after comment cut", "  name  # = 1",
       fails("invalid_syntax", "unrecognized line in 'name'")},
      {"no value", "name =", fails("invalid_syntax", "no value given in 'name ='")},
      {"no value, only a comment", "name = # none",
       fails("invalid_syntax", "no value given in 'name ='")},
      {"unknown name checked before value", "zzz =", fails("unknown_option", "unknown option zzz")},
      {"empty name", "= 1", fails("unknown_option", "unknown option ")},
      {"only equals", "=", fails("unknown_option", "unknown option ")},
      {"wildcard", "plugin.path = /x", gives({{"plugin.path", {"/x"}}})},
      {"wildcard through section", "[plugin]\npath = /x", gives({{"plugin.path", {"/x"}}})},
      {"wildcard prefix alone", "plugin. = 1", fails("unknown_option", "unknown option plugin.")},
      {"wildcard name itself", "plugin.* = 1", gives({{"plugin.*", {"1"}}})},
      {"near the wildcard", "plugin = 1", fails("unknown_option", "unknown option plugin")},
      {"twice, in file order", "name = 1\nname = 2", gives({{"name", {"1"}}, {"name", {"2"}}})},
      {"closing newline", "name = 1\n", gives({{"name", {"1"}}})},
      {"carriage return line ends", "name = 1\r\nname = 2\r\n",
       gives({{"name", {"1"}}, {"name", {"2"}}})},
      {"bracket alone", "[", fails("invalid_syntax", "unrecognized line in '['")},
      {"bracket unclosed", "[abc", fails("invalid_syntax", "unrecognized line in '[abc'")},
      {"bracket unclosed, with equals", "[a = 1", fails("unknown_option", "unknown option [a")},
      {"closing bracket alone", "]", fails("invalid_syntax", "unrecognized line in ']'")},
      {"hash inside brackets", "[a#]", fails("invalid_syntax", "unrecognized line in '[a'")},
      {"NUL inside value", std::string("name = a\0b", 10),
       gives({{"name", {std::string("a\0b", 3)}}})},
      {"byte 0xFF as value", "name = \xFF", gives({{"name", {"\xFF"}}})},
      {"byte 0xFF alone", "\xFF", fails("invalid_syntax", "unrecognized line in '\xFF'")},
      {"a million characters of value", "name = " + long_value, gives({{"name", {long_value}}})},
      {"a million characters without equals", long_line,
       fails("invalid_syntax", "unrecognized line in '" + long_line + "'")},
      {"byte-order mark first", "\xEF\xBB\xBFname = 1", gives({{"name", {"1"}}})},
      {"byte-order mark alone", "\xEF\xBB\xBF", gives({})},
      {"byte-order mark before a section", "\xEF\xBB\xBF[a]\nb = 1", gives({{"a.b", {"1"}}})},
      {"byte-order mark on a blank first line", "\xEF\xBB\xBF\r\nname = 1",
       gives({{"name", {"1"}}})},
      {"byte-order mark on a later line", "name = 1\n\xEF\xBB\xBFname = 2",
       fails("unknown_option", "unknown option \xEF\xBB\xBFname")},
      {"byte-order mark twice", "\xEF\xBB\xBF\xEF\xBB\xBFname = 1",
       fails("unknown_option", "unknown option \xEF\xBB\xBFname")},
      {"byte-order mark after a blank", " \xEF\xBB\xBFname = 1",
       fails("unknown_option", "unknown option \xEF\xBB\xBFname")},
      {"part of a byte-order mark", "\xEF\xBBname = 1",
       fails("unknown_option", "unknown option \xEF\xBBname")},
  };
  const options_description declared = declared_options();
  for (const line_case& current : cases) {
    SCOPED_TRACE(current.label);
    const outcome actual = parse_text(current.text, declared);
    // These checks do not stop the test, so one run shows every wrong part of a case and still
    // goes on to the later cases.
    EXPECT_EQ(actual.error_class, current.expected.error_class);
    EXPECT_EQ(actual.message, current.expected.message);
    EXPECT_EQ(actual.records, current.expected.records);
  }
}

TEST(config_file_test, syntax_errors_keep_line_and_problem_apart) {
  std::istringstream stream("name = 1\n  name =  # empty\nname = 3\n");
  // The message is built from two fields as problem, " in '", line, "'". The line is kept as it
  // stands after the comment is cut and the blanks are trimmed, so "  name =  # empty" becomes
  // "name =".
  expect_error<invalid_syntax>([&] { parse_config_file(stream, declared_options()); },
                               "no value given in 'name ='",
                               [](const invalid_syntax& failure) {
                                 EXPECT_EQ(failure.offending_tokens, "name =");
                                 EXPECT_EQ(failure.problem_text, "no value given");
                               });
  // The stream stays right after the offending line.
  std::string rest;
  // Reading on from here gives the third line only if the parser took the bad line whole and
  // nothing beyond it.
  std::getline(stream, rest);
  EXPECT_EQ(rest, "name = 3");
}

// A set of declared names and the error that parsing a bad line with them must give.
struct declaration_case {
  std::string label;
  std::vector<std::string> names;
  std::string message;
  bool before_reading;  // false: the declarations pass and the line fails
};

TEST(config_file_test, declarations_are_checked_before_any_line_is_read) {
  // Two wildcards clash when the text before one star begins the text before the other: "p" begins
  // "plugin.", and the empty text of "*" begins everything. "plugin." and "plugins" differ in
  // their seventh character, so neither begins the other, and "p" has no star and takes no part.
  // ",s" declares a short name only. The case with both faults fixes which one is reported first.
  const std::vector<declaration_case> cases = {
      {"wildcard beginning another", {"p*", "plugin.*"}, "bad prefixes", true},
      {"wildcard extending another", {"plugin.*", "plugin.extra.*"}, "bad prefixes", true},
      {"catch-all wildcard beside another", {"*", "plugin.*"}, "bad prefixes", true},
      {"option without long name", {"name", ",s"}, "long name required for config file", true},
      {"long names come first",
       {"p*", "plugin.*", ",s"},
       "long name required for config file",
       true},
      {"unrelated wildcards",
       {"plugin.*", "plugins*", "p"},
       "unrecognized line in 'not a valid line'",
       false},
  };
  for (const declaration_case& current : cases) {
    SCOPED_TRACE(current.label);
    options_description declared;
    for (const std::string& name : current.names) {
      declared.add_options()(name.c_str(), new untyped_value());
    }
    // The first line would fail if it were read.
    std::istringstream stream("not a valid line\n");
    // The expected class depends on the case at run time, so it is passed as a type_info and not
    // as a template argument.
    expect_error([&] { parse_config_file(stream, declared); },
                 current.before_reading ? typeid(error) : typeid(invalid_syntax), current.message);
    // Position 0 means that nothing was taken from the stream. In the last case the line and its
    // newline have been read, which leaves the position past 0.
    EXPECT_EQ(stream.tellg() == 0, current.before_reading);
  }
}

// The wildcard checks on the iterator itself, where add_option can be called
// in any order, not only in the ascending order of a set.
TEST(config_file_test, add_option_rejects_prefixes_in_either_order) {
  // Each pair is a first wildcard and the one added after it. The pair of two "a*" shows that a
  // repeated wildcard is refused as well.
  const std::vector<std::pair<std::string, std::string>> conflicts = {
      {"plugin.*", "p*"}, {"p*", "plugin.*"}, {"a*", "a*"}, {"ab*", "a*"}, {"a*", "ab*"}};
  for (const auto& conflict : conflicts) {
    SCOPED_TRACE(testing::Message() << conflict.first << " then " << conflict.second);
    // Built with a single name, so the constructor has nothing to clash with and the error can
    // come only from add_option.
    detail::common_config_file_iterator reader({conflict.first});
    expect_error<error>([&] { reader.add_option(conflict.second.c_str()); }, "bad prefixes");
  }
  detail::common_config_file_iterator reader({"a*"});
  EXPECT_NO_THROW(reader.add_option("b*"));
  EXPECT_NO_THROW(reader.add_option("a"));  // not a wildcard: ignored
}

TEST(config_file_test, allowed_option_matches_exact_names_and_longer_wildcard_names) {
  const detail::common_config_file_iterator reader({"name", "a.*", "b*", "c.d.*"});
  // A wildcard needs at least one character after its prefix: "a." fails for "a.*", but "b."
  // passes for "b*", where the dot is that character. "a.*" passes because its star is an ordinary
  // character here. Letter case counts, so "A.x" fails. "0" and "zzz" sort before and after all
  // the declared names, which tries both ends of an ordered lookup.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"name", true}, {"name2", false}, {"nam", false}, {"a.x", true},  {"a.x.y", true},
      {"a.", false},  {"a", false},     {"a.*", true},  {"b", false},   {"b.", true},
      {"bz", true},   {"c.d.e", true},  {"c.d", false}, {"c.e", false}, {"", false},
      {"A.x", false}, {"a-x", false},   {"0", false},   {"zzz", false}, {"c.d.", false},
  };
  for (const auto& [name, allowed] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(reader.allowed_option(name), allowed);
  }
}

// Supplies lines from a list, to drive the parsing layer without a stream.
class listed_lines : public detail::common_config_file_iterator {
 public:
  // The first get() has to be called here and not in the base constructor: only now are the lines
  // in place and does a virtual call reach this class's getline. A new reader therefore already
  // holds its first record, and a bad first line would make the constructor throw.
  listed_lines(const std::set<std::string>& allowed, std::vector<std::string> lines)
      : common_config_file_iterator(allowed), pending_lines(std::move(lines)) {
    get();
  }

 protected:
  bool getline(std::string& line) override {
    if (next_line == pending_lines.size()) return false;
    // The index moves on before the line is parsed, so a line that is then rejected is not served
    // again and the next increment goes past it.
    line = pending_lines[next_line++];
    return true;
  }

 private:
  std::vector<std::string> pending_lines;
  // Index of the next line to serve; once it equals the number of lines, getline returns false on
  // every call.
  std::size_t next_line = 0;
};

TEST(config_file_test, iterators_are_equal_only_at_their_end) {
  // A default-constructed iterator is the end marker that the others are compared with.
  const detail::common_config_file_iterator end;
  EXPECT_TRUE(end == detail::common_config_file_iterator());
  // The header comment and the empty line give no records, so the reader holds "x" first and "y"
  // after one step.
  listed_lines reader({"x", "y"}, {"# header", "x = 1", "", "y = 2"});
  // Even compared with itself, a reader that still has a record is unequal; equality here only
  // answers whether both sides are at their end.
  EXPECT_FALSE(reader == reader);
  EXPECT_TRUE(reader != end);
  EXPECT_EQ(reader->option_key, "x");
  // The postfix step must still give the old record, "x", although the reader itself has moved on
  // to "y".
  EXPECT_EQ((*reader++).value_tokens, token_list{"1"});
  EXPECT_EQ(reader->option_key, "y");
  ++reader;
  EXPECT_TRUE(reader == end);
  ++reader;  // stays at its end
  EXPECT_TRUE(reader == end);
  // An iterator at its end does not read on, even when its stream could.
  std::stringstream stream("x = 1");
  // The constructor reads the only line, so the next increment meets the end of the stream.
  detail::basic_config_file_iterator<char> from_stream(stream, {"x"});
  ++from_stream;
  ASSERT_TRUE(from_stream == end);
  // Reaching the end left error bits set, and with those the seek and the write below would do
  // nothing.
  stream.clear();
  // The write position of a stringstream starts at 0, so without this seek the new text would
  // overwrite "x = 1" where it should follow it.
  stream.seekp(0, std::ios_base::end);
  stream << "\nx = 2\n";
  ++from_stream;
  EXPECT_TRUE(from_stream == end);
  // The last record stays readable at the end. A value of "2" would mean that the iterator had
  // read the added line.
  EXPECT_EQ(from_stream->value_tokens, token_list{"1"});
  // The base class supplies no lines at all.
  detail::common_config_file_iterator no_lines({"x"});
  // Without an override there is no line to fetch, so a single get() brings the iterator to its
  // end.
  no_lines.get();
  EXPECT_TRUE(no_lines == end);
}

TEST(config_file_test, rejected_line_leaves_the_current_record_alone) {
  // The constructor takes "x = 1"; the two lines after it are rejected in turn, one for its name
  // and one for its missing value.
  listed_lines reader({"x"}, {"x = 1", "zzz = 2", "x =", "x = 3"});
  expect_error<unknown_option>([&] { ++reader; }, "unknown option zzz");
  // A line replaces the current record only once it has passed all checks, so after the error the
  // key and the value are still those of "x = 1".
  EXPECT_EQ(reader->option_key, "x");
  EXPECT_EQ(reader->value_tokens, token_list{"1"});
  // Meeting "x =" here shows that the rejected "zzz = 2" was used up by the failed step.
  expect_error<invalid_syntax>([&] { ++reader; }, "no value given in 'x ='");
  EXPECT_EQ(reader->value_tokens, token_list{"1"});
  // A reader that chooses to go on gets the next good line.
  ++reader;
  EXPECT_EQ(reader->value_tokens, token_list{"3"});
}

TEST(config_file_test, stream_iterator_works_with_standard_algorithms) {
  std::istringstream stream("x = 1\n[s]\nx = 2\n");
  const detail::basic_config_file_iterator<char> first(stream, {"x", "s.x"});
  const detail::basic_config_file_iterator<char> end;
  // The range constructor takes copies of both iterators and must walk the stream in a single
  // pass. An iterator that claimed to be more than an input iterator could be walked once to count
  // and again to copy, and the second walk would find the stream used up.
  const std::vector<option> records(first, end);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].option_key, "x");
  EXPECT_EQ(records[1].option_key, "s.x");
  EXPECT_EQ(records[1].value_tokens, token_list{"2"});
}

// Serves its text one character at a time, then throws instead of
// reporting the end, as a failing device would.
template <class charT>
class failing_buffer : public std::basic_streambuf<charT> {
 public:
  using typename std::basic_streambuf<charT>::int_type;
  using typename std::basic_streambuf<charT>::traits_type;

  // Takes the text by value and moves it in, so the buffer owns what it serves.
  explicit failing_buffer(std::basic_string<charT> text) : served_text(std::move(text)) {}

 protected:
  int_type underflow() override {
    // An istream catches an exception from its buffer and sets badbit, and throws it on only if
    // the exception mask includes badbit. That is how the cases below get a bad stream without a
    // real device.
    if (next_index == served_text.size()) throw std::runtime_error("device failed");
    current_character = served_text[next_index++];
    // The readable area is one character long, so each further character calls underflow again and
    // the failure comes exactly after the last one.
    this->setg(&current_character, &current_character, &current_character + 1);
    // The conversion keeps a character such as 0xFF, negative where char is signed, from being
    // taken for the end-of-file value.
    return traits_type::to_int_type(current_character);
  }

 private:
  std::basic_string<charT> served_text;
  std::size_t next_index = 0;
  // A member and not a local, because the stream goes on reading through pointers to it after
  // underflow has returned.
  charT current_character = charT();
};

// One stream of a read-failure case: its text, whether its buffer fails
// after the text, the exception mask its owner chose, and its state before
// the parse.
struct stream_case {
  std::string label;
  std::string text;
  // True reads through failing_buffer, false through an ordinary string buffer that ends normally.
  bool device_fails;
  std::ios_base::iostate mask;
  // Bits set on the stream before parsing starts; goodbit stands for a fresh stream.
  std::ios_base::iostate state_before;
  outcome expected;
};

// Parses the case's text from a narrow or wide stream (the text is ASCII)
// and checks that the exception mask afterwards is the one the case set.
template <class charT>
outcome parse_stream_case(const stream_case& current, const options_description& declared) {
  // Copies character by character, which gives the right wide text only for ASCII.
  const std::basic_string<charT> text(current.text.begin(), current.text.end());
  // Both buffers are declared before the stream, which only points to one of them, so they are
  // destroyed after it.
  failing_buffer<charT> failing(text);
  std::basic_stringbuf<charT> working(text);
  std::basic_istream<charT> stream(current.device_fails
                                       ? static_cast<std::basic_streambuf<charT>*>(&failing)
                                       : static_cast<std::basic_streambuf<charT>*>(&working));
  // The state is set before the mask, while no bit can throw yet. Setting a mask that covers a bit
  // already set would throw at once, outside the try block, so a case must not combine the two.
  stream.setstate(current.state_before);
  stream.exceptions(current.mask);
  outcome result;
  try {
    const auto parsed = parse_config_file(stream, declared);
    // Only the wide result has a utf8_copy, so the branch that does not fit the character type
    // must be discarded at compile time.
    if constexpr (std::is_same_v<charT, char>) {
      result.records = records_of(parsed);
    } else {
      result.records = records_of(parsed.utf8_copy);
    }
  } catch (const std::exception& failure) {
    result = {{}, class_of(failure), failure.what()};
  }
  // Reached after a return and after an exception alike, so the mask must be put back on both
  // paths.
  EXPECT_EQ(stream.exceptions(), current.mask);
  return result;
}

TEST(config_file_test, stream_gone_bad_throws_and_the_normal_end_is_the_end) {
  using state = std::ios_base;
  const record_list two_records = {{"name", {"1"}}, {"name", {"2"}}};
  // One error for every failed read, whatever the mask: neither the buffer's "device failed" nor
  // the stream's own exception may reach the caller.
  const outcome read_failure = fails("error", "cannot read config stream");
  // Only badbit counts as a failed read. A stream that starts with failbit or eofbit gives no
  // records and no error. A failure after "name = 1" discards that record too. Reaching the end
  // sets failbit on any stream, so the cases with exceptions on failbit show that a normal end
  // must not throw under such a mask.
  const std::vector<stream_case> cases = {
      {"fails midway through a line", "name = 1\nname = 2\nna", true, state::goodbit,
       state::goodbit, read_failure},
      {"fails after a whole line", "name = 1\n", true, state::goodbit, state::goodbit,
       read_failure},
      {"fails at once", "", true, state::goodbit, state::goodbit, read_failure},
      {"fails, with exceptions on badbit", "name = 1\n", true, state::badbit, state::goodbit,
       read_failure},
      {"fails, with exceptions on every bit", "name = 1\n", true,
       state::badbit | state::failbit | state::eofbit, state::goodbit, read_failure},
      {"already bad", "name = 1\n", false, state::goodbit, state::badbit, read_failure},
      {"already failed", "name = 1\n", false, state::goodbit, state::failbit, gives({})},
      {"already at its end", "name = 1\n", false, state::goodbit, state::eofbit, gives({})},
      {"exceptions on failbit", "name = 1\nname = 2\n", false, state::failbit, state::goodbit,
       gives(two_records)},
      {"exceptions on failbit, no closing newline", "name = 1\nname = 2", false, state::failbit,
       state::goodbit, gives(two_records)},
      {"exceptions on every bit", "name = 1\nname = 2", false,
       state::badbit | state::failbit | state::eofbit, state::goodbit, gives(two_records)},
      {"exceptions on failbit, empty", "", false, state::failbit, state::goodbit, gives({})},
  };
  const options_description declared = declared_options();
  for (const stream_case& current : cases) {
    SCOPED_TRACE(current.label);
    // Each case runs for both character types with the same expected outcome, since the wide
    // records are compared through their UTF-8 copy.
    for (const bool wide : {false, true}) {
      SCOPED_TRACE(wide ? "wide stream" : "narrow stream");
      const outcome actual = wide ? parse_stream_case<wchar_t>(current, declared)
                                  : parse_stream_case<char>(current, declared);
      EXPECT_EQ(actual.error_class, current.expected.error_class);
      EXPECT_EQ(actual.message, current.expected.message);
      EXPECT_EQ(actual.records, current.expected.records);
    }
  }
}

// The stream after a normal end: the caller's mask is back, nothing was
// thrown, and the state is what reading to the end leaves on any stream.
TEST(config_file_test, normal_end_leaves_the_mask_and_the_usual_end_state) {
  for (const std::ios_base::iostate mask :
       {std::ios_base::goodbit, std::ios_base::failbit | std::ios_base::badbit}) {
    std::istringstream stream("name = 1\n");
    stream.exceptions(mask);
    EXPECT_EQ(parse_config_file(stream, declared_options()).records.size(), 1u);
    EXPECT_EQ(stream.exceptions(), mask);
    // After the closing newline, the last attempt to read a line finds no characters, which sets
    // failbit along with eofbit.
    EXPECT_EQ(stream.rdstate(), std::ios_base::eofbit | std::ios_base::failbit);
  }
}

TEST(config_file_test, every_parse_starts_outside_any_section) {
  const options_description declared = declared_options();
  // The first text ends inside section "a". If that section were kept, the second parse would look
  // for "a.name" and fail. The parentheses around record_list keep the macro from splitting its
  // arguments at the commas inside the braces.
  EXPECT_EQ(parse_text("[a]\nb = 1", declared).records, (record_list{{"a.b", {"1"}}}));
  EXPECT_EQ(parse_text("name = 2", declared).records, (record_list{{"name", {"2"}}}));
}

TEST(config_file_test, result_refers_to_the_description) {
  const options_description declared = declared_options();
  std::istringstream stream("");
  // The result holds the address of the caller's description, even when there are no records, so
  // the description has to outlive the result.
  EXPECT_EQ(parse_config_file(stream, declared).source_description, &declared);
}

TEST(config_file_test, wide_stream_gives_wide_tokens_and_a_utf8_copy) {
  options_description declared = declared_options();
  // Declared names are UTF-8 even when the stream is wide; these two bytes are the letter U+00E9,
  // which the wide text below uses as a section name.
  declared.add_options()("\xC3\xA9.b", new untyped_value());
  std::wistringstream stream(L"name = \xE9\n[\xE9]\nb = x\x20AC");
  const wparsed_options parsed = parse_config_file(stream, declared);
  EXPECT_EQ(parsed.source_description, &declared);
  ASSERT_EQ(parsed.records.size(), 2u);
  // Keys are narrow UTF-8 strings in the wide result too; only the value tokens are wide.
  EXPECT_EQ(parsed.records[0].option_key, "name");
  EXPECT_EQ(parsed.records[0].value_tokens, std::vector<std::wstring>{L"\xE9"});
  EXPECT_EQ(parsed.records[1].option_key, "\xC3\xA9.b");
  EXPECT_EQ(parsed.records[1].value_tokens, std::vector<std::wstring>{L"x\x20AC"});
  EXPECT_EQ(parsed.utf8_copy.source_description, &declared);
  // The copy has the same records with their values converted: U+00E9 becomes the bytes C3 A9, and
  // U+20AC becomes E2 82 AC.
  EXPECT_EQ(records_of(parsed.utf8_copy),
            (record_list{{"name", {"\xC3\xA9"}}, {"\xC3\xA9.b", {"x\xE2\x82\xAC"}}}));
}

TEST(config_file_test, wide_stream_skips_a_byte_order_mark_only_at_its_start) {
  // In a wide stream the mark is the single character U+FEFF, not the three bytes of the narrow
  // form.
  std::wistringstream first_line(L"\xFEFFname = 1");
  EXPECT_EQ(records_of(parse_config_file(first_line, declared_options()).utf8_copy),
            (record_list{{"name", {"1"}}}));
  // On the second line the mark is kept as part of the name, so the error shows it as the bytes EF
  // BB BF.
  std::wistringstream later_line(L"name = 1\n\xFEFFname = 2");
  expect_error<unknown_option>([&] { parse_config_file(later_line, declared_options()); },
                               "unknown option \xEF\xBB\xBFname");
}

TEST(config_file_test, wide_stream_reports_errors_in_utf8) {
  // The name is converted before it is reported, because the text of an exception is narrow.
  std::wistringstream stream(L"\xE9 = 1");
  expect_error<unknown_option>([&] { parse_config_file(stream, declared_options()); },
                               "unknown option \xC3\xA9");
}

// A directory of its own for the files a test writes, removed afterwards.
class scoped_directory : public argvane_test::scoped_directory {
 public:
  scoped_directory() : argvane_test::scoped_directory("argvane_config_file_test_") {}
};

TEST(config_file_test, file_name_form_reads_the_file) {
  const scoped_directory directory;
  const std::filesystem::path file = directory.path() / "settings.cfg";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is parsed.
  std::ofstream(file) << "# settings\nname = v\n[a]\nb = 1";
  const options_description declared = declared_options();
  const parsed_options parsed = parse_config_file(file.string().c_str(), declared);
  EXPECT_EQ(parsed.source_description, &declared);
  EXPECT_EQ(records_of(parsed), (record_list{{"name", {"v"}}, {"a.b", {"1"}}}));
  // The records' origins name the file as given.
  EXPECT_EQ(parsed.records.at(1).origin, value_origin::config_file(file.string(), 4));
}

TEST(config_file_test, file_name_form_reports_a_missing_file) {
  const scoped_directory directory;
  // The folder "absent" is never created, so the open has to fail.
  const std::string missing = (directory.path() / "absent" / "settings.cfg").string();
  expect_error<error>([&] { parse_config_file(missing.c_str(), declared_options()); },
                      "cannot open config file '" + missing + "'");
}

TEST(config_file_test, file_name_form_refuses_what_it_cannot_open_or_read) {
  const scoped_directory directory;
  struct file_case {
    std::string label;
    std::string file_name;
    std::string message;
  };
  // The message tells the two failures apart: "cannot open" for a directory, "cannot read" for a
  // file that opens and then fails.
  std::vector<file_case> cases = {
      {"a directory", directory.path().string(),
       "cannot open config file '" + directory.path().string() + "'"},
  };
  // Opening succeeds, and the first read fails (nothing is mapped at 0).
  if (std::filesystem::exists("/proc/self/mem")) {
    // Added only where this path exists, as on Linux; elsewhere the test covers the directory
    // alone.
    cases.push_back(
        {"a read that fails", "/proc/self/mem", "cannot read config file '/proc/self/mem'"});
  }
  for (const file_case& current : cases) {
    SCOPED_TRACE(current.label);
    expect_error<error>([&] { parse_config_file(current.file_name.c_str(), declared_options()); },
                        current.message);
  }
}

TEST(config_file_test, null_file_name_is_refused_before_the_declarations_are_checked) {
  options_description without_long_name;
  // With no long name this description is an error of its own, so getting the null message proves
  // that the file name is checked first.
  without_long_name.add_options()(",s", new untyped_value());
  // The cast gives the null pointer the type const char*, which selects the file-name form.
  expect_error<error>(
      [&] { parse_config_file(static_cast<const char*>(nullptr), without_long_name); },
      "parse_config_file: null file name");
}

}  // namespace
}  // namespace zorvat::argvane
