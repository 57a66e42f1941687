// Tests of the TOML files: the records parse_toml gives for every kind of
// value, table, dotted and quoted key, inline table, array and wildcard,
// with their origins; every error with its text and origin; the file form;
// write_toml's text and its round trip through parse_toml and store() for
// every type; and, in a build without toml++, the error every function
// throws.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ios>
#include <istream>
#include <limits>
#include <map>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "zorvat/argvane.hpp"

#include "support/expect_error.hpp"
#include "support/gathered_values.hpp"
#include "support/program_types.hpp"
#include "support/scoped_directory.hpp"

namespace zorvat::argvane {
namespace {

using argvane_test::expect_error;

// One record as the tests compare it: name, its one token, its origin.
struct record_text {
  std::string name;
  std::string token;
  std::string origin;
  // EXPECT_EQ on whole vectors of records needs this comparison, and a record matches when all
  // three texts do.
  friend bool operator==(const record_text& one, const record_text& other) {
    return one.name == other.name && one.token == other.token && one.origin == other.origin;
  }
  // GoogleTest finds this operator through the type's namespace and prints mismatched records with
  // it; without it a failure would show raw bytes. The token stands in quotes so that an empty one
  // or one with blanks at its ends can be seen.
  friend std::ostream& operator<<(std::ostream& out, const record_text& record) {
    return out << '{' << record.name << ", '" << record.token << "', " << record.origin << '}';
  }
};
using record_texts = std::vector<record_text>;

// Reduces a parse to comparable texts and checks on the way what a record_text has no room for:
// one token per record, no position (-1) and a registered name. A test that allows unregistered
// names therefore cannot use it and reads the records itself.
record_texts texts_of(const parsed_options& parsed) {
  record_texts texts;
  for (const option& record : parsed.records) {
    EXPECT_EQ(record.value_tokens.size(), 1u) << record.option_key;
    EXPECT_EQ(record.position, -1) << record.option_key;
    EXPECT_FALSE(record.is_unregistered) << record.option_key;
    // The size check above does not stop the test, so a record without a token still arrives here;
    // front() of an empty vector would be undefined.
    const std::string token = record.value_tokens.empty() ? "" : record.value_tokens.front();
    texts.push_back({record.option_key, token, to_string(record.origin)});
  }
  return texts;
}

// The names the documents below use; the parse checks names only.
options_description declared_names() {
  // Covers the shapes the tests need: plain names, names that are paths through tables, a name
  // with a blank, a name a quoted key "a.b" inside server flattens to, and a wildcard that takes
  // what lies below "plugin.". A document that uses another name must expect unknown_option.
  options_description declared;
  for (const char* name : {"name", "port", "ratio", "enabled", "when", "tags", "server.port",
                           "server.host", "server.tls.cert", "my key", "server.a.b", "plugin.*"}) {
    declared.add_options()(name, value<std::vector<std::string>>(), "");
  }
  return declared;
}

// The declarations are a temporary and parsed_options points to them, so the parse is turned into
// texts within the same full expression and is not returned itself. Line numbers in the expected
// origins count from 1 in `text`.
record_texts parse_text(const std::string& text, const std::string& source = "app.toml") {
  std::istringstream stream(text);
  return texts_of(parse_toml(stream, declared_names(), source));
}

// A whole document and the records it must give, in order. `what` is the trace that names the
// failing row.
struct document_case {
  const char* what;
  std::string text;
  record_texts expected;
};

// A document of one key `name` on line 1 with a value of one kind.
document_case value_case(const char* what, const std::string& value, const std::string& token) {
  // The value goes into the document as written, so it has to be TOML source, while the token is
  // what a record must hold. For example value 0xFF gives the document "name = 0xFF" and expects
  // the token 255 at app.toml:1.
  return {what, "name = " + value + "\n", {{"name", token, "app.toml:1"}}};
}

// A token must survive the removal of one pair of enclosing quotes when it is stored. A string
// that begins and ends with the same quote therefore gets one more pair of that quote: "The Title"
// with its quotes becomes ""The Title"", and a lone quote, being both first and last character,
// becomes three. Different quotes at the ends, or a quote at one end, stay as they are. Numbers
// are normalised: 0o17 gives 15, 3.0 gives 3, and nan loses its sign.
TEST(toml_test, every_kind_of_value_becomes_its_token) {
  // GTEST_SKIP returns from the test body, so nothing below runs in a build without TOML.
  // without_toml_every_function_says_so skips the other way round and covers that build.
  if (!toml_supported()) GTEST_SKIP() << "built without TOML";
  const std::vector<document_case> cases = {
      value_case("basic string", "\"demo\"", "demo"),
      value_case("literal string, backslash kept", "'C:\\temp'", "C:\\temp"),
      value_case("escapes", R"("tab\tquote\"end\u00e9")", "tab\tquote\"end\xC3\xA9"),
      value_case("multi-line string, first line break dropped", "\"\"\"\none\ntwo\"\"\"",
                 "one\ntwo"),
      value_case("empty string", "\"\"", ""),
      value_case("non-ASCII", "\"Grüße aus Köln\"", "Grüße aus Köln"),
      value_case("# and = inside", "\"a # b = c\"", "a # b = c"),
      value_case("double quotes at both ends: one more pair", "'\"The Title\"'",
                 R"(""The Title"")"),
      value_case("apostrophes at both ends: one more pair", "\"'hi'\"", "''hi''"),
      value_case("a lone quote: one more pair", "'\"'", R"(""")"),
      value_case("two quotes: one more pair", "'\"\"'", R"("""")"),
      value_case("a quote at one end only", "'\"open'", "\"open"),
      value_case("different quotes at the ends", R"("\"mixed'")", "\"mixed'"),
      value_case("integer", "8080", "8080"),
      value_case("negative integer", "-17", "-17"),
      value_case("integer with a plus and underscores", "+1_000", "1000"),
      value_case("hexadecimal integer", "0xFF", "255"),
      value_case("octal integer", "0o17", "15"),
      value_case("binary integer", "0b101", "5"),
      value_case("largest integer", "9223372036854775807", "9223372036854775807"),
      value_case("smallest integer", "-9223372036854775808", "-9223372036854775808"),
      value_case("float", "0.1", "0.1"),
      value_case("float with an integral value", "3.0", "3"),
      value_case("float with an exponent", "6.02e23", "6.02e+23"),
      value_case("float, 17 digits", "0.30000000000000004", "0.30000000000000004"),
      value_case("negative zero", "-0.0", "-0"),
      value_case("infinity", "inf", "inf"),
      value_case("positive infinity", "+inf", "inf"),
      value_case("negative infinity", "-inf", "-inf"),
      value_case("not a number", "nan", "nan"),
      value_case("negative not a number", "-nan", "nan"),
      value_case("true", "true", "true"),
      value_case("false", "false", "false"),
      value_case("offset date-time", "1979-05-27T07:32:00Z", "1979-05-27T07:32:00Z"),
      value_case("offset date-time with a space, fraction and offset",
                 "1979-05-27 00:32:00.999999-07:00", "1979-05-27T00:32:00.999999-07:00"),
      value_case("offset -00:00 is Z", "1979-05-27T07:32:00-00:00", "1979-05-27T07:32:00Z"),
      value_case("offset with minutes", "1979-05-27T07:32:00+05:30", "1979-05-27T07:32:00+05:30"),
      value_case("local date-time", "1979-05-27T07:32:00", "1979-05-27T07:32:00"),
      value_case("local date", "1979-05-27", "1979-05-27"),
      value_case("local time", "07:32:00", "07:32:00"),
      value_case("local time with a fraction", "00:00:00.5", "00:00:00.5"),
  };
  // The checks in the loop do not end the test, so one failing row does not hide the others; the
  // trace tells which row failed.
  for (const document_case& current : cases) {
    SCOPED_TRACE(current.what);
    // Compares the whole list, so a missing, extra or reordered record fails as well as a wrong
    // token.
    EXPECT_EQ(parse_text(current.text), current.expected);
  }
}

// However the tables are written, a name is the path of keys joined by dots. The quoted key "a.b"
// inside server thus gives server.a.b, the same name a dotted key would give. The order is that of
// the document, also when toml++ keeps its tables in another: port before host, and plugin.b,
// server.port, plugin.a.c when [plugin.a] follows [server]. The elements of an array over several
// lines all carry the line of their key.
TEST(toml_test, names_are_paths_through_tables_in_the_order_of_the_document) {
  if (!toml_supported()) GTEST_SKIP() << "built without TOML";
  const std::vector<document_case> cases = {
      {"a table: keys not in name order stay in document order",
       "[server]\nport = 80\nhost = \"h\"\n",
       {{"server.port", "80", "app.toml:2"}, {"server.host", "h", "app.toml:3"}}},
      {"dotted keys",
       "server.port = 80\nserver.host = \"h\"",
       {{"server.port", "80", "app.toml:1"}, {"server.host", "h", "app.toml:2"}}},
      {"an inline table",
       "server = { port = 80, host = \"h\" }",
       {{"server.port", "80", "app.toml:1"}, {"server.host", "h", "app.toml:1"}}},
      {"a table inside a table",
       "[server.tls]\ncert = \"c.pem\"",
       {{"server.tls.cert", "c.pem", "app.toml:2"}}},
      {"a dotted key in a table, an inline table in a dotted key",
       "[server]\ntls.cert = \"a\"\n[plugin]\nx = { y.z = 1 }",
       {{"server.tls.cert", "a", "app.toml:2"}, {"plugin.x.y.z", "1", "app.toml:4"}}},
      {"quoted keys",
       "\"my key\" = 1\nserver.\"a.b\" = 2",
       {{"my key", "1", "app.toml:1"}, {"server.a.b", "2", "app.toml:2"}}},
      {"tables in any order",
       "[plugin]\nb = 1\n[server]\nport = 2\n[plugin.a]\nc = 3\n",
       {{"plugin.b", "1", "app.toml:2"},
        {"server.port", "2", "app.toml:4"},
        {"plugin.a.c", "3", "app.toml:6"}}},
      {"the wildcard takes every name below its prefix",
       "[plugin]\ncompress = true\n[plugin.zip]\nlevel = 9",
       {{"plugin.compress", "true", "app.toml:2"}, {"plugin.zip.level", "9", "app.toml:4"}}},
      {"an array: one record per element, all at the key's line",
       "tags = [\n  \"a\",\n  2,\n]",
       {{"tags", "a", "app.toml:1"}, {"tags", "2", "app.toml:1"}}},
      {"an empty array, an empty table: no record", "tags = []\n[server]\n", {}},
      {"comments, blank lines, a byte-order mark",
       "\xEF\xBB\xBF# settings\n\n  port = 1 # the port\n",
       {{"port", "1", "app.toml:3"}}},
      {"an empty document", "", {}},
  };
  for (const document_case& current : cases) {
    SCOPED_TRACE(current.what);
    EXPECT_EQ(parse_text(current.text), current.expected);
  }
}

TEST(toml_test, origins_name_the_source_and_a_stream_without_a_name) {
  if (!toml_supported()) GTEST_SKIP() << "built without TOML";
  EXPECT_EQ(parse_text("\nport = 1", ""), (record_texts{{"port", "1", "config line 2"}}));
  std::istringstream stream("port = 1\n");
  const options_description declared = declared_names();
  const parsed_options parsed = parse_toml(stream, declared, "app.toml");
  // The parse keeps the address of the declarations and not a copy, so the declarations must
  // outlive any use of source_description.
  EXPECT_EQ(parsed.source_description, &declared);
  EXPECT_EQ(parsed.records.at(0).origin, value_origin::config_file("app.toml", 1));
}

// One document that must be refused, with the exact type, the message and the origin of the error.
struct error_case {
  const char* what;
  std::string text;
  // A reference is enough, since the objects typeid yields live until the program ends. It makes
  // the struct copyable but not assignable, which the initializer list of the vector can do with.
  const std::type_info& type;
  std::string message;
  std::string origin;
};

// Messages quote the offending line without the blanks at its ends: "  port = 2  " is reported as
// 'port = 2'. Rows with typeid(error) expect the base class itself and not a class derived from
// it. Unknown names are found in document order, so zeta is reported although alpha sorts first.
TEST(toml_test, every_error_has_its_text_and_origin) {
  if (!toml_supported()) GTEST_SKIP() << "built without TOML";
  const std::vector<error_case> cases = {
      {"not a key-value pair", "port = 1\nquality 80", typeid(invalid_syntax),
       "Error while parsing key-value pair: expected '=', saw '8' in 'quality 80'", "app.toml:2"},
      {"no value", "port =\n", typeid(invalid_syntax),
       "Error while parsing key-value pair: expected value, saw '\\n' in 'port ='", "app.toml:1"},
      {"a key given twice", "port = 1\n  port = 2  ", typeid(invalid_syntax),
       "Error while parsing key-value pair: cannot redefine existing integer 'port' in 'port = "
       "2'",
       "app.toml:2"},
      {"an array not closed", "tags = [1,\n", typeid(invalid_syntax),
       "Error while parsing array: encountered end-of-file in 'tags = [1,'", "app.toml:1"},
      {"text that is not UTF-8", "name = \"\xFF\"", typeid(invalid_syntax),
       "Encountered invalid utf-8 sequence in 'name = \"\xFF\"'", "app.toml:1"},
      {"an undeclared name", "port = 1\ncolour = \"red\"", typeid(unknown_option),
       "unknown option colour", "app.toml:2"},
      {"an undeclared name in a table", "[server]\ntimeout = 30", typeid(unknown_option),
       "unknown option server.timeout", "app.toml:2"},
      {"an undeclared name in an inline table", "server = { port = 1, x = 2 }",
       typeid(unknown_option), "unknown option server.x", "app.toml:1"},
      {"the wildcard's bare prefix", "\"plugin.\" = 1", typeid(unknown_option),
       "unknown option plugin.", "app.toml:1"},
      {"the first undeclared name of the document, not of the name order", "zeta = 1\nalpha = 2",
       typeid(unknown_option), "unknown option zeta", "app.toml:1"},
      {"an array of tables", "[[tags]]\nx = 1\n[[tags]]\nx = 2", typeid(error),
       "'tags' is an array of tables, not an option value", "app.toml:1"},
      {"an inline array of tables", "\ntags = [{ x = 1 }]", typeid(error),
       "'tags' is an array of tables, not an option value", "app.toml:2"},
      {"an array inside an array", "tags = [1, [2, 3]]", typeid(error),
       "'tags' holds an array or a table inside an array, not an option value", "app.toml:1"},
      {"a table inside an array", "tags = [1, { x = 1 }]", typeid(error),
       "'tags' holds an array or a table inside an array, not an option value", "app.toml:1"},
  };
  for (const error_case& current : cases) {
    SCOPED_TRACE(current.what);
    // The rows differ in their exact type, so it is passed as an argument, while the template
    // argument names the common base. The last function gets the caught error and checks its
    // origin, which is not part of the message.
    expect_error<error>(
        [&] { parse_text(current.text); }, current.type, current.message,
        [&](const error& thrown) { EXPECT_EQ(to_string(thrown.origin()), current.origin); });
  }
}

// diagnostic() adds to the bare message the origin and a near declared name: server.prot leads to
// server.port. It needs the declarations again to find that name.
TEST(toml_test, errors_name_the_option_and_suggest_declared_names) {
  if (!toml_supported()) GTEST_SKIP() << "built without TOML";
  const options_description declared = declared_names();
  std::istringstream misspelt("[server]\nprot = 1");
  try {
    parse_toml(misspelt, declared, "app.toml");
    // Reached when parse_toml returns. Without this line a parse that wrongly succeeds would skip
    // the handler and the test would pass.
    ADD_FAILURE() << "nothing thrown";
  } catch (const unknown_option& failure) {
    EXPECT_EQ(diagnostic(failure, &declared),
              "unknown option server.prot (app.toml:2); did you mean 'server.port'?");
  }
  std::istringstream nested("tags = [[1]]");
  try {
    parse_toml(nested, declared, "app.toml");
    ADD_FAILURE() << "nothing thrown";
  } catch (const error& failure) {
    // The option's name can be asked of the error itself and need not be cut out of its message.
    EXPECT_EQ(failure.option_name(), "tags");
  }
}

TEST(toml_test, the_declarations_are_checked_as_for_configuration_files) {
  if (!toml_supported()) GTEST_SKIP() << "built without TOML";
  options_description without_long_name;
  // The empty part before the comma leaves this option with a short name alone, which no key of a
  // document could refer to.
  without_long_name.add_options()(",s", value<int>(), "");
  options_description nested_prefixes;
  // The prefix a begins the prefix ab, so a name such as abc would match both wildcards.
  nested_prefixes.add_options()("a*", value<int>(), "")("ab*", value<int>(), "");
  // Each pair holds a pointer, which avoids copying the declarations, and the literal decays to
  // const char* in the deduced pair. Both elements therefore have one type, as a braced list in a
  // range-for needs.
  for (const auto& declared_case :
       {std::pair{&without_long_name, "long name required for config file"},
        std::pair{&nested_prefixes, "bad prefixes"}}) {
    SCOPED_TRACE(declared_case.second);
    // The document is empty, so the error can come from the declarations alone: they are checked
    // even when there is no key to look up.
    std::istringstream stream("");
    expect_error<error>([&] { parse_toml(stream, *declared_case.first, "app.toml"); },
                        declared_case.second);
  }
}

// An array becomes one record per element, and the declared type decides at store() what several
// records mean: tags collects them, whereas port accepts one.
TEST(toml_test, an_array_fills_a_list_and_repeats_a_scalar) {
  if (!toml_supported()) GTEST_SKIP() << "built without TOML";
  options_description declared;
  declared.add_options()("port", value<int>(), "")("tags", value<std::vector<std::string>>(), "");
  variables_map values;
  std::istringstream good("tags = ['a', 'b']\nport = 8080");
  store(parse_toml(good, declared, "app.toml"), values);
  EXPECT_EQ(values["tags"].as<std::vector<std::string>>(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(values["port"].as<int>(), 8080);
  std::istringstream repeated("port = [1, 2]");
  // A map of its own, so that the port stored above takes no part in the outcome.
  variables_map other;
  // The parse of [1, 2] itself succeeds with two records for port; it is store() that refuses the
  // second. The error still names the line in the file.
  expect_error<multiple_occurrences>(
      [&] { store(parse_toml(repeated, declared, "app.toml"), other); }, "multiple_occurrences",
      [](const error& thrown) { EXPECT_EQ(to_string(thrown.origin()), "app.toml:1"); });
}

// "a.a. ... .a" of `parts` parts.
std::string dotted_key(int parts) {
  // A count of 1 gives "a" and 3 gives "a.a.a"; a count below 1 also gives "a". The length is 2 *
  // parts - 1 characters, so 100000 parts make a key of 199999.
  std::string key = "a";
  for (int part = 1; part < parts; ++part) key += ".a";
  return key;
}

// The limit of 64 parts holds for one key as written, whether in a header, before an equals sign
// or in an inline table. It does not hold for the path that nested keys add up to, as the last
// document of this test shows.
TEST(toml_test, keys_of_too_many_parts_are_refused_before_they_are_nested) {
  if (!toml_supported()) GTEST_SKIP() << "built without TOML";
  options_description declared;
  // The wildcard admits names of any depth below a, so a deep key is not refused as unknown and
  // the limit on parts is what the test meets.
  declared.add_options()("a.*", value<std::vector<std::string>>(), "");
  // Captures the declarations by reference, so the source_description of the result stays valid
  // for the rest of the test.
  const auto parse = [&](const std::string& text) {
    std::istringstream stream(text);
    return parse_toml(stream, declared, "deep.toml");
  };
  // 64 parts are fine, in a key, a table header and an inline table.
  EXPECT_EQ(parse(dotted_key(64) + " = 1").records.at(0).option_key, dotted_key(64));
  // The header gives 63 parts and the key one more, so the record's name has 64.
  EXPECT_EQ(parse("[" + dotted_key(63) + "]\na = 1").records.at(0).option_key, dotted_key(64));
  // The outer key a and the 63 parts inside the inline table make 64 again.
  EXPECT_EQ(parse("a = { " + dotted_key(63) + " = 1 }").records.at(0).option_key, dotted_key(64));
  // Dots in strings, comments, floats and times are no parts of a key.
  std::string many_dots;
  // Makes 100 dots, more than the limit allows, so a scan that took them for separators of a key
  // would refuse the document.
  for (int dot = 0; dot < 100; ++dot) many_dots += "x. ";
  std::string floats = "a.b = [";
  // Each round adds two dots outside any string, one in 1.5 and one in the fraction of the time,
  // 200 in all. The comma left after the last element is allowed in a TOML array.
  for (int element = 0; element < 100; ++element) floats += "1.5, 07:32:00.5, ";
  floats += "]";
  // The literal multi-line string closes with four apostrophes, the first of which belongs to the
  // string. A scan that ended the string wrongly there could misread what follows.
  const std::vector<std::string> without_keys = {
      "a.b = \"" + many_dots + "\"",
      "a.b = '" + many_dots + "'",
      "a.b = \"\"\"\n" + many_dots + "\n" + many_dots + R"(""")",
      "a.b = '''" + many_dots + "''''",
      "# " + many_dots + "\na.b = 1",
      floats,
  };
  for (const std::string& text : without_keys) {
    // The first 20 characters are enough to tell the documents apart and keep the trace short.
    SCOPED_TRACE(text.substr(0, 20));
    EXPECT_NO_THROW(parse(text));
  }
  // 65 parts are not, however written; also when toml++ would recurse
  // through tens of thousands of tables.
  struct deep_case {
    // `text` is the document, and `line` the part of it that the message quotes, without line
    // breaks or other lines.
    std::string text;
    std::string line;
    std::string origin;
  };
  // Long enough that nested tables made from it could exhaust the stack, so the refusal has to
  // come from a scan of the text before toml++ sees it.
  const std::string very_deep = dotted_key(100000) + " = 1";
  const std::vector<deep_case> deep_cases = {
      {"\n\na . a . " + dotted_key(63) + " = 1", "a . a . " + dotted_key(63) + " = 1",
       "deep.toml:3"},
      {"# deep\n[" + dotted_key(65) + "]", "[" + dotted_key(65) + "]", "deep.toml:2"},
      {very_deep, very_deep, "deep.toml:1"},
  };
  for (const deep_case& current : deep_cases) {
    // Traces the origin and not the text, which in the last case is about 200000 characters long.
    SCOPED_TRACE(current.origin);
    expect_error<invalid_syntax>(
        [&] { parse(current.text); }, "key with more than 64 parts in '" + current.line + "'",
        [&](const error& thrown) { EXPECT_EQ(to_string(thrown.origin()), current.origin); });
  }
  // Nested arrays and inline tables, each level with a key of 64 parts.
  std::string nested = "a.x = ";
  // Each of the 120 levels opens an array, an inline table and a key of 64 parts. That is 7680
  // parts on the way to the innermost value, yet no single key exceeds the limit.
  for (int level = 0; level < 120; ++level) nested += "[{" + dotted_key(64) + " = ";
  nested += "1";
  // Closes the levels from the inside out, each with the table's brace before the array's bracket.
  for (int level = 0; level < 120; ++level) nested += "}]";
  // The count starts anew for each key, so the document passes the limit and fails for what it
  // holds: the value of a.x is an array whose element is a table.
  expect_error<error>([&] { parse(nested); }, "'a.x' is an array of tables, not an option value");
}

// toml++ asks of some code points (U+00A1 to U+0499, U+2C5E to U+3057 but
// U+3000, U+FB26 to U+FEFE) whether they are blanks with a table that has
// no answer for them (undefined behaviour, or an assertion). It reads them
// in place of stand-ins from a private use plane, which the records and
// messages name by the code points they stand for: strings, comments and
// quoted keys hold them as they are, and a document that is not TOML gets
// toml++'s own message.
TEST(toml_test, code_points_toml_cannot_classify_are_read_through_stand_ins) {
  if (!toml_supported()) GTEST_SKIP() << "built without TOML";
  const std::vector<document_case> contents = {
      {"a basic string", "name = \"\xC3\xA9\"", {{"name", "\xC3\xA9", "app.toml:1"}}},
      {"a literal string", "name = '\xE3\x80\x81'", {{"name", "\xE3\x80\x81", "app.toml:1"}}},
      {"multi-line strings, also after their closing quotes",
       "name = \"\"\"\n\xC3\xA9\"\"\"\"\nport = '''\xEF\xB9\xBE''''",
       {{"name", "\xC3\xA9\"", "app.toml:1"}, {"port", "\xEF\xB9\xBE'", "app.toml:3"}}},
      {"escapes, and the blanks and line breaks a backslash at the end of a line takes away",
       "name = \"\\\"\xC3\xA9\\\\\xC3\xA9\"\nport = \"\"\"a\\  \n "
       "\xC3\xA9\\\n\n\xC2\xA0\xEF\xBB\xBE\"\"\"",
       {{"name", "\"\xC3\xA9\\\xC3\xA9", "app.toml:1"},
        {"port", "a\xC3\xA9\xEF\xBB\xBE", "app.toml:2"}}},
      {"a comment and a quoted key",
       "# \xC3\xA9\n\"plugin.\xC3\xA9\" = 1",
       {{"plugin.\xC3\xA9", "1", "app.toml:2"}}},
      {"a code point of the first plane of stand-ins",
       "name = \"\xC3\xA9\xF3\xB0\x82\xA9\"",
       {{"name", "\xC3\xA9\xF3\xB0\x82\xA9", "app.toml:1"}}},
  };
  for (const document_case& current : contents) {
    SCOPED_TRACE(current.what);
    EXPECT_EQ(parse_text(current.text), current.expected);
  }
  struct refused_case {
    std::string text;
    std::string message;
    std::string origin;
  };
  // Between them the rows put such a character after a number, where a value should begin, after a
  // backslash in a string and where a key should begin, so toml++ names it in different messages
  // or quotes its line.
  const std::vector<refused_case> refused = {
      {"name = 1\xC3\xA9",
       "Error while parsing decimal integer: expected digit, saw '\xC3\xA9' in 'name = 1\xC3\xA9'",
       "app.toml:1"},
      {"tags = [1, \xD2\x99]",
       "Error while parsing value: could not determine value type in 'tags = [1, \xD2\x99]'",
       "app.toml:1"},
      {"name = \"\"\"\\\xE3\x81\x97\"\"\"",
       "Error while parsing string: unknown escape sequence '\\\xE3\x81\x97' in 'name = "
       "\"\"\"\\\xE3\x81\x97\"\"\"'",
       "app.toml:1"},
      // Both planes in use: no stand-in is left.
      {"name = \"\xF3\xB0\x82\xA9\xF4\x80\x82\xA9\"\n\xC3\xA9",
       "unexpected character in '\xC3\xA9'", "app.toml:2"},
  };
  for (const refused_case& current : refused) {
    SCOPED_TRACE(current.message);
    expect_error<invalid_syntax>(
        [&] { parse_text(current.text); }, current.message,
        [&](const error& thrown) { EXPECT_EQ(to_string(thrown.origin()), current.origin); });
  }
}

// toml++ asserts (an abort in builds with assertions) that a table header
// begins with a key: a header that does not is refused before it reads the
// document. A '[' inside an array is no header.
TEST(toml_test, table_headers_without_a_key_are_refused) {
  if (!toml_supported()) GTEST_SKIP() << "built without TOML";
  // `line` is what the message quotes; it differs from the text when there are other lines, blanks
  // before the header or a byte-order mark.
  struct header_case {
    std::string text;
    std::string line;
    std::string origin;
  };
  // A byte-order mark must neither hide a header that follows it directly nor appear in the quoted
  // line. The second document shows that double brackets and indented headers are checked too, and
  // that the quote begins at the bracket.
  const std::vector<header_case> cases = {
      {"[!]", "[!]", "app.toml:1"},
      {"\xEF\xBB\xBFport = 1\n  [[ \xC2\xA1]]", "[[ \xC2\xA1]]", "app.toml:2"},
      {"\xEF\xBB\xBF[{a = 1}]", "[{a = 1}]", "app.toml:1"},
  };
  for (const header_case& current : cases) {
    SCOPED_TRACE(current.line);
    expect_error<invalid_syntax>(
        [&] { parse_text(current.text); },
        "expected a key in a table header in '" + current.line + "'",
        [&](const error& thrown) { EXPECT_EQ(to_string(thrown.origin()), current.origin); });
  }
  // The second line begins with a bracket just as a header does, but the array of tags is still
  // open there. The expected message is the one for nested arrays, which proves that the header
  // check let the line pass.
  expect_error<error>([&] { parse_text("tags = [\n[{ x = 1 }],\n]"); },
                      "'tags' holds an array or a table inside an array, not an option value");
}

TEST(toml_test, unregistered_names_are_kept_when_allowed) {
  if (!toml_supported()) GTEST_SKIP() << "built without TOML";
  std::istringstream stream("port = 1\n[extra]\nlist = [\"a\", \"b\"]\n");
  // The last argument allows unregistered names. The declarations are a temporary that ends with
  // this statement, so from here on the records may be read but source_description may not.
  const parsed_options parsed = parse_toml(stream, declared_names(), "app.toml", true);
  // An assertion that ends the test, because the lines below index the records without a check of
  // their own.
  ASSERT_EQ(parsed.records.size(), 3u);
  EXPECT_FALSE(parsed.records[0].is_unregistered);
  // One record for port comes first, then one for each element of extra.list. Both elements carry
  // the line of their key, and each is marked as unregistered by itself.
  for (const std::size_t index : {std::size_t{1}, std::size_t{2}}) {
    EXPECT_TRUE(parsed.records[index].is_unregistered);
    EXPECT_EQ(parsed.records[index].option_key, "extra.list");
    EXPECT_EQ(to_string(parsed.records[index].origin), "app.toml:3");
  }
  EXPECT_EQ(parsed.records[2].value_tokens, (std::vector<std::string>{"b"}));
  // What cannot be a record stays an error.
  std::istringstream tables("[[extra]]\nx = 1");
  // Allowing unknown names lifts the check of names and nothing else: an array of tables still has
  // no tokens to give.
  expect_error<error>([&] { parse_toml(tables, declared_names(), "app.toml", true); },
                      "'extra' is an array of tables, not an option value");
}

// A stream buffer that serves `text` and then fails.
class failing_buffer : public std::streambuf {
 public:
  // The get area points into `served`, so the member has to be filled before setg() and the object
  // must stay where it is: a copy would carry pointers into the string of the first.
  explicit failing_buffer(std::string text) : served(std::move(text)) {
    setg(served.data(), served.data(), served.data() + served.size());
  }

 protected:
  // Called once the text is used up. The input functions of a stream catch what is thrown here,
  // set badbit and rethrow it only if the stream's mask contains badbit, so the same device fails
  // silently or loudly depending on the mask.
  int_type underflow() override { throw std::runtime_error("device failed"); }

 private:
  std::string served;
};

// Whatever mask the caller has set, a failed read must end in the library's own error, and the
// mask must be the same afterwards. The text served before the failure is a valid document, so
// parse_toml must notice the failure and not take the part it has for the whole.
TEST(toml_test, streams_that_fail_or_throw_by_their_mask) {
  if (!toml_supported()) GTEST_SKIP() << "built without TOML";
  for (const std::ios_base::iostate mask :
       {std::ios_base::goodbit, std::ios_base::failbit | std::ios_base::badbit}) {
    SCOPED_TRACE(mask);
    // Made anew for each mask, since a buffer that has been read has nothing left to serve.
    failing_buffer failing("port = 1\n");
    std::istream broken(&failing);
    broken.exceptions(mask);
    expect_error<error>([&] { parse_toml(broken, declared_names(), "app.toml"); },
                        "cannot read config stream");
    EXPECT_EQ(broken.exceptions(), mask);

    std::istringstream working("port = 1");
    // Reading up to the end can set failbit along with eofbit, which with this mask would throw.
    // Reaching the end of a good document must still count as success.
    working.exceptions(mask);
    EXPECT_EQ(texts_of(parse_toml(working, declared_names(), "app.toml")).size(), 1u);
    EXPECT_EQ(working.exceptions(), mask);
  }
  std::istringstream failed("port = 1");
  // A stream that has already failed without badbit gives no characters and is taken as an empty
  // document, unlike the broken device above, which is an error.
  failed.setstate(std::ios_base::failbit);
  EXPECT_TRUE(parse_toml(failed, declared_names(), "app.toml").records.empty());
}

TEST(toml_test, file_form_reads_the_file_and_reports_what_it_cannot_open_or_read) {
  if (!toml_supported()) GTEST_SKIP() << "built without TOML";
  const argvane_test::scoped_directory directory("argvane_toml_test_");
  const std::string file = (directory.path() / "app.toml").string();
  // The stream is a temporary, destroyed at the end of the statement, which flushes and closes the
  // file before the next line reads it.
  std::ofstream(file) << "# settings\n[server]\nport = 8080\n";
  EXPECT_EQ(texts_of(parse_toml_file(file, declared_names())),
            (record_texts{{"server.port", "8080", file + ":3"}}));
  std::ofstream(file) << "[server]\nport = 1\nport = 2\n";
  expect_error<invalid_syntax>(
      [&] { parse_toml_file(file, declared_names()); },
      "Error while parsing key-value pair: cannot redefine existing integer 'port' in 'port = 2'",
      [&](const error& thrown) { EXPECT_EQ(to_string(thrown.origin()), file + ":3"); });

  // A missing file and a directory must both be reported as not to be opened; the directory may
  // not pass as an empty document.
  std::vector<std::pair<std::string, std::string>> cases = {
      {(directory.path() / "absent.toml").string(), "cannot open config file '"},
      {directory.path().string(), "cannot open config file '"},
  };
  // Opening succeeds, and the first read fails (nothing is mapped at 0).
  if (std::filesystem::exists("/proc/self/mem")) {
    // Added where the platform has this file, since it is a way to meet the message for a failed
    // read and not the one for a failed open.
    cases.emplace_back("/proc/self/mem", "cannot read config file '");
  }
  for (const auto& file_case : cases) {
    // A variable of its own because the lambda below captures it, which C++17 does not allow for a
    // name of a structured binding.
    const std::string& path = file_case.first;
    SCOPED_TRACE(path);
    expect_error<error>([&] { parse_toml_file(path, declared_names()); },
                        file_case.second + path + "'");
  }
}

using argvane_test::opaque;
using argvane_test::point;

template <class T>
void describe(std::ostream& text, const T& value) {
  // The choice has to be made at compile time: a wide string has no output operator for a narrow
  // stream, so the other branch would not compile for it.
  if constexpr (std::is_same_v<T, std::wstring>) {
    text << to_utf8(value);
  } else {
    text << value;
  }
}

// The value of an entry as a text that says its type, when it holds a T or
// a list of them.
template <class T>
bool describe_as(std::ostream& text, const char* type, const any& value) {
  // The pointer form of any_cast gives null for another type and does not throw, so the caller can
  // try one type after another. Types must match exactly: an int is not found as unsigned.
  if (const auto* single = std::any_cast<T>(&value)) {
    text << type << ' ';
    describe(text, *single);
    return true;
  }
  if (const auto* list = std::any_cast<std::vector<T>>(&value)) {
    text << type << " list";
    // For vector<bool> the element is a temporary bool bound to the reference, so the loop works
    // for that type as well.
    for (const T& element : *list) {
      // Brackets keep the elements apart, so a list of "a b" and a list of "a" and "b" give
      // different texts, as do an empty list and a list of one empty string.
      text << " [";
      describe(text, element);
      text << ']';
    }
    return true;
  }
  return false;
}

// Gives values of many types one form that can be compared. It also makes nan equal to nan, which
// == would not, and tells -0 from 0.
std::string value_text(const any& value) {
  std::ostringstream text;
  // Enough digits that two different floating-point values cannot print alike; with the default of
  // six digits a loss of precision in the round trip would go unseen.
  text.precision(std::numeric_limits<long double>::max_digits10);
  // The chain stops at the first type that matches, and a call that does not match writes nothing,
  // so the stream holds one description at most.
  const bool known =
      describe_as<std::string>(text, "string", value) ||
      describe_as<std::wstring>(text, "wstring", value) || describe_as<int>(text, "int", value) ||
      describe_as<unsigned>(text, "unsigned", value) ||
      describe_as<unsigned long long>(text, "unsigned long long", value) ||
      describe_as<double>(text, "double", value) || describe_as<float>(text, "float", value) ||
      describe_as<long double>(text, "long double", value) ||
      describe_as<bool>(text, "bool", value) || describe_as<point>(text, "point", value);
  // Values of two types missing from the chain would both read "?" and compare equal. A type added
  // to the round-trip options needs its call above.
  return known ? text.str() : "?";
}

// Keeps names and values and drops origins, which necessarily differ between values from a command
// line and the same values read from a file.
std::map<std::string, std::string> values_of(const variables_map& values) {
  std::map<std::string, std::string> result;
  for (const auto& [name, entry] : values) result[name] = value_text(entry.holder());
  return result;
}

// Names given in full only: some names below begin others.
constexpr int exact_names =
    command_line_style::common_style & ~command_line_style::name_prefix_matching;

// Returns the text write_toml would put in a file; with_origins decides whether the comment lines
// that name each origin are part of it.
std::string toml_of(const variables_map& values, const options_description& options,
                    bool with_origins = true) {
  std::ostringstream out;
  write_toml(out, values, options, with_origins);
  return out.str();
}

// Names without a table come first, since in TOML a key after a header belongs to that header's
// table. Within a table the order is that of the declarations: server.port stands before
// server.host although the file gives host first. The origin of a list is that of its first value,
// hence argument 4 for tags, whose second value follows at argument 6.
TEST(toml_test, write_toml_writes_tables_typed_values_and_origins) {
  if (!toml_supported()) GTEST_SKIP() << "built without TOML";
  options_description options;
  options.add_options()                                           //
      ("name", value<std::string>(), "")                          //
      ("count,c", value<int>()->set_default(3), "")               //
      ("verbose,v", bool_switch(), "")                            //
      ("server.port", value<int>(), "")                           //
      ("tags,t", value<std::vector<std::string>>(), "")           //
      ("server.host", value<std::string>(), "")                   //
      ("server.tls.cert", value<std::string>(), "")               //
      ("raw", new untyped_value(), "")                            //
      ("where", value<point>(), "")                               //
      ("ratio", value<double>()->set_default(0.25), "")           //
      ("my key", value<std::string>(), "")                        //
      ("box.hidden", value<opaque>()->set_default(opaque()), "")  //
      ("plugin.*", value<std::string>(), "");
  variables_map values;
  // Arguments are numbered from 1 and values count too: --name is 1, Ada 2, -v 3 and the first -t
  // 4, which leads to 16 for the last one.
  store(command_line_parser({"--name", "Ada", "-v", "-t", "x", "-t", "y \"z\"", "--raw", "\"q\"",
                             "--where", "3,4", "--server.tls.cert", "c.pem", "--plugin.zip", "fast",
                             "--my key=\\"})
            .options(options)
            .run(),
        values);
  // The literal string holds #, = and a double quote, which would end or cut the value if it were
  // written without quoting and escaping.
  std::istringstream file("[server]\nhost = 'h#=\"'\nport = 8080\n");
  // The source name contains a line break. Written as it is into the origin's comment, its second
  // half would stand on a line of its own outside the comment and break the document, so the
  // output must show it as \n.
  store(parse_toml(file, options, "odd\nname.toml"), values);
  EXPECT_EQ(toml_of(values, options),
            "# command line argument 1\n"
            "name = \"Ada\"\n"
            "# default value\n"
            "count = 3\n"
            "# command line argument 3\n"
            "verbose = true\n"
            "# command line argument 4\n"
            "tags = [\"x\", \"y \\\"z\\\"\"]\n"
            "# command line argument 8\n"
            "# raw: cannot be written here\n"  // the reader would add a pair of quotes
            "# command line argument 10\n"
            "where = \"3,4\"\n"  // a program type: its token
            "# default value\n"
            "ratio = 0.25\n"
            "# command line argument 16\n"
            "\"my key\" = \"\\\\\"\n"
            "# default value\n"
            "# box.hidden: cannot be written here\n"  // no header for a table of comments
            "\n"
            "[server]\n"
            "# odd\\nname.toml:3\n"
            "port = 8080\n"
            "# odd\\nname.toml:2\n"
            "host = \"h#=\\\"\"\n"
            "\n"
            "[server.tls]\n"
            "# command line argument 12\n"
            "cert = \"c.pem\"\n"
            "\n"
            "[plugin]\n"
            "# command line argument 14\n"
            "zip = \"fast\"\n");
  // Without origins the lines about values that cannot be written remain, so a reader of the file
  // still learns what is missing from it.
  EXPECT_EQ(toml_of(values, options, false),
            "name = \"Ada\"\ncount = 3\nverbose = true\ntags = [\"x\", \"y \\\"z\\\"\"]\n"
            "# raw: cannot be written here\nwhere = \"3,4\"\nratio = 0.25\n\"my key\" = \"\\\\\"\n"
            "# box.hidden: cannot be written here\n\n[server]\nport = 8080\nhost = \"h#=\\\"\"\n\n"
            "[server.tls]\ncert = \"c.pem\"\n\n[plugin]\nzip = \"fast\"\n");
}

// What cannot be written is named in a comment and the rest is written, so one such value does not
// spoil the document. An option without a value, here `empty`, leaves no line at all.
TEST(toml_test, write_toml_leaves_out_what_toml_cannot_hold) {
  if (!toml_supported()) GTEST_SKIP() << "built without TOML";
  options_description options;
  options.add_options()                         //
      ("a", value<int>(), "")                   //
      ("a.b", value<int>(), "")                 //
      ("text", value<std::string>(), "")        //
      ("empty", value<std::vector<int>>(), "")  //
      ("plugin.*", value<std::string>(), "");
  variables_map values;
  // The long name has 66 parts. A table header takes all parts but the last, which would be 65
  // here and above the reader's limit of 64 for one key.
  store(command_line_parser({"--a=1", "--a.b=2", "--text=\xFF", "--plugin.=x", "--plugin.y=z",
                             "--plugin.*=star", "--plugin." + dotted_key(65) + "=x"})
            .options(options)
            .style(exact_names)
            .run(),
        values);
  // The names taken by the wildcard come sorted, so * stands before y although it was given later.
  // The name with too many parts gets no table and is mentioned before the first header.
  EXPECT_EQ(toml_of(values, options, false),
            "# a: cannot be written here\n"     // a table too, for a.b
            "# text: cannot be written here\n"  // not UTF-8
            "# plugin." +
                dotted_key(65) +
                ": cannot be written here\n"  // too many parts
                "\n[a]\nb = 2\n\n[plugin]\n"
                "# plugin.: cannot be written here\n"  // the bare prefix
                "\"*\" = \"star\"\n"                   // the wildcard's own name
                "y = \"z\"\n");
}

// Values of every type, written by write_toml and read back by parse_toml
// into a fresh map, are what they were.
class toml_round_trip : public ::testing::Test {
 protected:
  // GoogleTest builds the fixture anew for each test, so the declarations are shared by the checks
  // of one test and not between tests. The last four options have defaults and so appear in each
  // document written. A type added here must also be known to value_text().
  toml_round_trip() {
    options.add_options()                                                  //
        ("text", value<std::string>(), "")                                 //
        ("wide", wvalue<std::wstring>(), "")                               //
        ("count", value<int>(), "")                                        //
        ("big", value<unsigned long long>(), "")                           //
        ("ratio", value<double>(), "")                                     //
        ("single", value<float>(), "")                                     //
        ("precise", value<long double>(), "")                              //
        ("flag", value<bool>(), "")                                        //
        ("switch", bool_switch(), "")                                      //
        ("verbose,v", count_switch(), "")                                  //
        ("words", value<std::vector<std::string>>()->set_composing(), "")  //
        ("wide-words", wvalue<std::vector<std::wstring>>(), "")            //
        ("numbers", value<std::vector<int>>(), "")                         //
        ("ratios", value<std::vector<double>>(), "")                       //
        ("where", value<point>(), "")                                      //
        ("server.port", value<int>(), "")                                  //
        ("server.tls.cert", value<std::string>(), "")                      //
        ("odd key.\xC3\xA9t\xC3\xA9", value<std::string>(), "")            //
        ("plugin.*", value<std::string>(), "")                             //
        ("level", value<int>()->set_default(3), "")                        //
        ("third", value<double>()->set_default(1.0 / 3), "")               //
        ("corner", value<point>()->set_default(point{1, 2}), "")           //
        ("limits", value<std::vector<int>>()->set_default({-1, 20}), "");
  }

  // `utf8`: the values read back are stored as UTF-8, which wide values
  // with non-ASCII text need (narrow ones are then converted to the local
  // 8-bit encoding, which holds ASCII only in the tests' locale).
  void check(const std::vector<std::string>& arguments,
             const std::vector<std::wstring>& wide_arguments = {}, bool utf8 = false) {
    // Stores the arguments, writes the map, reads the text into an empty map and compares the two.
    // With no wide arguments the second store() adds nothing.
    variables_map values;
    store(command_line_parser(arguments).options(options).style(exact_names).run(), values);
    store(wcommand_line_parser(wide_arguments).options(options).style(exact_names).run(), values);
    const std::string written = toml_of(values, options);
    // A value left out would also make the comparison below fail, but this check says why and
    // shows the document.
    EXPECT_EQ(written.find("cannot be written here"), std::string::npos) << written;
    std::istringstream text(written);
    variables_map read;
    try {
      store(parse_toml(text, options, "written.toml"), read, utf8);
    } catch (const error& failure) {
      // Caught here so that the failure shows the document that could not be read back; an
      // exception leaving the test body would report the message alone.
      ADD_FAILURE() << failure.what() << " (" << to_string(failure.origin()) << ")\n" << written;
      return;
    }
    // Every value was written, so none is the default again.
    for (const auto& [name, entry] : read) EXPECT_FALSE(entry.is_defaulted()) << name;
    // If a default had not been written, the second store() would have supplied it again and this
    // comparison alone would still hold. That is why the loop above checks that nothing read is
    // defaulted.
    EXPECT_EQ(values_of(read), values_of(values)) << written;
  }

  // The parses and both calls of write_toml and parse_toml use this one object, so names and types
  // are the same on the way out and back.
  options_description options;
};

TEST_F(toml_round_trip, strings) {
  if (!toml_supported()) GTEST_SKIP() << "built without TOML";
  // The command line removes one pair of enclosing quotes, as the string
  // validator does; each case gives the token that stores the value.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"plain", "plain"},
      {"inner quotes", "say \"hi\" and 'bye'"},
      {"double quotes at both ends", R"(""The Title"")"},
      {"apostrophes at both ends", "''hi''"},
      {"a lone quote", R"(""")"},
      {"two apostrophes", "''''"},
      {"a quote at one end", "\"open"},
      {"# and =", "a # b = c"},
      {"line breaks", "one\ntwo\r\nthree"},
      {"tab, backslash, control characters", "\ta\\b\x01\x1F\x7F"},
      {"blanks at both ends", "  padded  "},
      {"empty", ""},
      {"non-ASCII",
       "Gr\xC3\xBC\xC3\x9F"
       "e \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80"},
  };
  // Each token takes four ways: a single string, an element of a list, a key in a nested table and
  // a name under the wildcard.
  for (const auto& [what, token] : cases) {
    SCOPED_TRACE(what);
    // The token is an argument of its own and not joined with =, which also lets the empty token
    // through as a value.
    check({"--text", token, "--words", token, "--words", "x", "--server.tls.cert", token,
           "--plugin.p", token},
          {L"--wide=\"\"w\"\"", L"--wide-words=\"", L"--wide-words=''"});
  }
  SCOPED_TRACE("wide, non-ASCII");
  // A hexadecimal escape takes all hex digits that follow, so the letter e after \x00DF is written
  // as \x65; a plain e would become part of the escape. The last argument stores the values read
  // as UTF-8, which this text needs.
  check({"--text=x"}, {L"--wide=\"\"Gr\x00FC\x00DF\x65\"\"", L"--wide-words=\x65E5\x672C"}, true);
}

TEST_F(toml_round_trip, numbers_booleans_lists_and_program_types) {
  if (!toml_supported()) GTEST_SKIP() << "built without TOML";
  // The rows sit at the edges of the types. 18446744073709551615 is beyond TOML's largest integer,
  // 9223372036854775807, and must still come back as the same number, as must doubles down to the
  // smallest above zero and a long double with more digits than a double holds. The name of 65
  // parts can be written because its header takes 64 and its key one.
  const std::vector<std::pair<const char*, std::vector<std::string>>> cases = {
      {"defaults only", {}},
      {"integers",
       {"--count=-2147483648", "--big=18446744073709551615", "--numbers=1", "--numbers=-2",
        "--server.port=65535"}},
      {"a small unsigned", {"--big=5"}},
      {"doubles",
       {"--ratio=0.1", "--ratios=1e300", "--ratios=-0", "--ratios=4.9406564584124654e-324",
        "--ratios=2.2250738585072014e-308", "--ratios=123456789012345680000", "--ratios=3"}},
      {"infinities and not a number", {"--ratio=-inf", "--ratios=inf", "--ratios=nan"}},
      {"float", {"--single=0.1"}},
      {"largest float", {"--single=3.4028235e38"}},
      {"long double that a double holds", {"--precise=0.5"}},
      {"long double with more digits", {"--precise=0.333333333333333333342"}},
      {"booleans", {"--flag=off", "--switch"}},
      {"a counter", {"-vvv"}},
      {"a counter given once", {"-v"}},
      {"program type", {"--where=3,-4", "--corner=5,6"}},
      {"defaults overridden", {"--level=9", "--third=2", "--limits=7"}},
      {"names in quotes",
       {"--odd key.\xC3\xA9t\xC3\xA9=x", "--plugin.a\nb#=c", "--plugin.\"q\" = 'r'=d"}},
      {"a name of 65 parts", {"--plugin." + dotted_key(64) + "=x"}},
  };
  for (const auto& [what, arguments] : cases) {
    SCOPED_TRACE(what);
    check(arguments);
  }
}

// Delimited lists, maps, optionals and named choices as TOML: typed where
// TOML has the type, else the strings they were read from, each reading
// back into the values written.
TEST(toml_test, gathered_and_named_values_read_back) {
  if (!toml_supported()) GTEST_SKIP() << "built without TOML";
  const options_description options = argvane_test::gathered_declarations();
  variables_map values;
  // "a,,b" holds an empty element, which must not vanish: the list has three elements, and so has
  // the array in the text. The quotes in y='a b'=c are part of a pair and come back unchanged.
  store(command_line_parser(std::vector<std::string>{"--include", "a,,b", "--sizes", "1:2",
                                                     "--define", "x=1", "--define", "y='a b'=c",
                                                     "--level", "3", "--steps", "slow,quick"})
            .options(options)
            .run(),
        values);
  const std::string written = toml_of(values, options, false);
  // Numbers stand without quotes, while pairs of a map and named choices are strings. limits,
  // depth and pace are not among the arguments, so their lines show that values from the
  // declarations are written as well.
  EXPECT_EQ(written,
            "include = [\"a\", \"\", \"b\"]\n"
            "sizes = [1, 2]\n"
            "define = [\"x=1\", \"y='a b'=c\"]\n"
            "limits = \"a=1\"\n"
            "level = 3\n"
            "depth = 4\n"
            "pace = \"slow\"\n"
            "steps = [\"slow\", \"quick\"]\n");
  std::istringstream text(written);
  variables_map read;
  store(parse_toml(text, options, "written.toml"), read);
  EXPECT_EQ(argvane_test::gathered_text(read), argvane_test::gathered_text(values));
}

// Named choices of a type TOML has (numbers, strings) are written by their
// names, which parse_toml reads back, not as the values paired with them.
TEST(toml_test, named_choices_of_numbers_and_strings_are_written_by_name) {
  if (!toml_supported()) GTEST_SKIP() << "built without TOML";
  options_description options;
  options.add_options()                                                                //
      ("level", value<int>()->choices({{"low", 1}, {"high", 9}})->set_default(1), "")  //
      ("sizes", value<std::vector<int>>()->choices({{"low", 1}, {"high", 9}}), "")     //
      ("mode",
       value<std::string>()->choices(
           std::vector<std::pair<std::string, std::string>>{{"fast", "f"}, {"slow", "s"}}),
       "");
  // Runs once with the default of level alone and once with all options given, since a default has
  // no token from the user and its name has to be found from the value.
  for (const bool given : {false, true}) {
    SCOPED_TRACE(given ? "given" : "defaults");
    const std::vector<std::string> arguments =
        given
            ? std::vector<std::string>{"--level=high", "--sizes=low", "--sizes=high", "--mode=slow"}
            : std::vector<std::string>{};
    variables_map values;
    store(command_line_parser(arguments).options(options).run(), values);
    const std::string written = toml_of(values, options, false);
    // In the first round sizes and mode have no value and so no line. The default 1 is written as
    // "low": the number 1 is not a name that the reader would accept for this option.
    EXPECT_EQ(written, given ? "level = \"high\"\nsizes = [\"low\", \"high\"]\nmode = \"slow\"\n"
                             : "level = \"low\"\n");
    std::istringstream text(written);
    variables_map read;
    store(parse_toml(text, options, "written.toml"), read);
    // Shows that the name was translated on reading: "high" becomes 9 again, just as "slow"
    // becomes "s" below.
    EXPECT_EQ(read["level"].as<int>(), given ? 9 : 1);
    if (given) {
      EXPECT_EQ(read["sizes"].as<std::vector<int>>(), (std::vector<int>{1, 9}));
      EXPECT_EQ(read["mode"].as<std::string>(), "s");
    }
  }
}

// A wide element that holds the delimiter of its list would read back as
// two: such a default cannot be written; the elements of a given value can.
TEST(toml_test, wide_elements_that_hold_the_delimiter_cannot_be_written) {
  if (!toml_supported()) GTEST_SKIP() << "built without TOML";
  options_description options;
  options.add_options()(
      "rates", wvalue<std::vector<std::wstring>>()->set_delimiter('.')->set_default({L"1.5"}), "");
  variables_map defaults;
  store(command_line_parser(std::vector<std::string>{}).options(options).run(), defaults);
  // The default is one element, 1.5. Written as ["1.5"] it would be split at the dot on reading
  // and come back as two elements, 1 and 5.
  EXPECT_EQ(toml_of(defaults, options, false), "# rates: cannot be written here\n");
  variables_map given;
  // Here the same text comes from the command line and is split on the way in, so neither element
  // holds a dot and the list can be written.
  store(command_line_parser(std::vector<std::string>{"--rates=1.5"}).options(options).run(), given);
  const std::string written = toml_of(given, options, false);
  EXPECT_EQ(written, "rates = [\"1\", \"5\"]\n");
  std::istringstream text(written);
  variables_map read;
  store(parse_toml(text, options, "written.toml"), read);
  EXPECT_EQ(read["rates"].as<std::vector<std::wstring>>(), (std::vector<std::wstring>{L"1", L"5"}));
}

TEST(toml_test, without_toml_every_function_says_so) {
  if (toml_supported()) GTEST_SKIP() << "built with TOML";
  const options_description declared = declared_names();
  std::istringstream stream("port = 1");
  const std::string message = "TOML support is not built in";
  expect_error<error>([&] { parse_toml(stream, declared, "app.toml"); }, message);
  // No such file is created here: the missing support has to be reported before any attempt to
  // open it.
  expect_error<error>([&] { parse_toml_file("app.toml", declared); }, message);
  std::ostringstream out;
  const variables_map values;
  expect_error<error>([&] { write_toml(out, values, declared); }, message);
}

// The build says whether toml++ was found (ARGVANE_TOML_BUILT_IN, set for
// this test by the build).
TEST(toml_test, support_is_as_the_build_chose) {
  const char* configured = std::getenv("ARGVANE_TOML_BUILT_IN");
  // Also keeps a null pointer from reaching the std::string below, which would be undefined.
  if (configured == nullptr) GTEST_SKIP() << "not run by the build's test driver";
  // "ON" has to match exactly; any other text means that the build is expected to be without TOML.
  EXPECT_EQ(toml_supported(), std::string(configured) == "ON");
}

// program::config_file reads a file named *.toml as TOML, its tables naming
// the commands as the sections of an INI file do; a build without TOML
// reads every file as an INI file, as it always has, which an inline table
// is not.
TEST(toml_test, program_reads_a_toml_config_file_with_command_tables) {
  // This test has no skip at its start: it runs in both builds and expects a different outcome
  // from each.
  argvane_test::scoped_directory directory("argvane_toml_program_");
  const std::string path = (directory.path() / "tool.toml").string();
  std::ofstream(path) << "verbose = 2\nlog = { oneline = true }\n";
  int verbose = 0;
  bool oneline = false;
  command_set commands("tool");
  // The parse writes through this pointer, so `verbose` must outlive the run, and the same goes
  // for `oneline` below.
  commands.options().add_options()("verbose", value(&verbose), "chattiness");
  commands.add_subcommand("log", "show history")
      .options()
      .add_options()("oneline", bool_switch(&oneline), "one line each");
  command_values values;
  std::ostringstream out;
  std::ostringstream errors;
  // The command line names the command and gives no options, so both values can come from the file
  // alone.
  const char* argv[] = {"tool", "log"};
  const std::optional<int> status =
      program("tool").config_file(path).streams(out, errors).run(2, argv, commands, values);
  // The reader of INI files refuses the inline table, which ends in the status 2 for an error; the
  // values are then not worth checking.
  if (!toml_supported()) {
    EXPECT_EQ(status, 2);
    return;
  }
  // No status means that the program is to carry on with its command. The error text is shown if
  // there is one.
  EXPECT_EQ(status, std::nullopt) << errors.str();
  EXPECT_EQ(verbose, 2);
  EXPECT_TRUE(oneline);
  // The value belongs to the subcommand's own options, and its origin is the line of the inline
  // table.
  EXPECT_EQ(to_string(values.command_options["oneline"].origin()), path + ":2");
}

}  // namespace
}  // namespace zorvat::argvane
