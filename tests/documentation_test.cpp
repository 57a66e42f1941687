// Manual pages and Markdown pages written from declarations: the whole
// page for small declarations, help texts that try to inject roff requests,
// escapes, links, HTML or code blocks, and the pages as mandoc, man and
// cmark read them (when they are installed).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "support/external_tool.hpp"
#include "zorvat/argvane/documentation.hpp"
#include "zorvat/argvane/options_description.hpp"
#include "zorvat/argvane/subcommand.hpp"
#include "zorvat/argvane/typed_value.hpp"

namespace zorvat::argvane {
namespace {

using argvane_test::run_tool_on;
using argvane_test::tool_available;

// tool [-h] [-l N] [--token arg] [--color[=WHEN]] FILE REST...: a hidden
// option, an environment variable, a group, two positional arguments.
struct flat_tool {
  options_description options{"Options"};
  options_description output{"Output"};
  positional_options_description positional;

  flat_tool() {
    options.add_options()                                                         //
        ("help,h", "show this help")                                              //
        ("level,l", value<int>()->value_name("N")->set_default(3), "how hard")    //
        ("token", value<std::string>()->env("TOOL_TOKEN"), "the secret to send")  //
        ("secret", value<int>()->hidden(), "never shown")                         //
        ("input", value<std::string>()->value_name("FILE"), "the file to read")   //
        ("rest", value<std::vector<std::string>>(), "more files");
    output.add_options()("color",
                         value<std::string>()->implicit_value("always")->value_name("WHEN"),
                         "when to use colours:\nnever, always or auto");
    options.add(output);
    // A count of 1 gives input one argument and -1 leaves rest without a limit, which the pages
    // show as three dots after REST. Both names are declared as options above; being positional
    // moves them from the option lists to the arguments.
    positional.add("input", 1).add("rest", -1);
  }
};

// tool [-v] COMMAND: clone (alias cl) with an argument and an environment
// variable, remote with a nested add.
struct command_tool {
  command_set commands{"tool"};

  command_tool() {
    commands.options().add_options()("verbose,v", "say more");
    subcommand& clone = commands.add_subcommand("clone", "copy a repository").alias("cl");
    clone.options().add_options()                                            //
        ("url", value<std::string>()->required(), "the repository to copy")  //
        ("depth", value<int>()->value_name("N")->env("TOOL_DEPTH"), "copy the last N commits only");
    clone.positional().add("url", 1);
    // add_subcommand returns the new command, so the second call in this chain nests add under
    // remote and not beside it, and the option lands on add. remote itself keeps no options, so
    // its section in the pages lists none.
    commands.add_subcommand("remote", "manage the remotes")
        .add_subcommand("add", "add a remote")
        .options()
        .add_options()("fetch,f", "fetch it now");
  }
};

// A fixed date keeps the whole page comparable as one string. The section is left alone, and the
// expected header shows it as 1.
manual_page flat_page() {
  manual_page page;
  page.date = "2027-01-03";
  page.version = "2.1";
  page.summary = "process files";
  page.description = "Reads FILE.\n\nWrites nothing.";
  return page;
}

// Version, summary and description stay unset: the header then ends in the bare name, the NAME
// section has no dash, and there is no DESCRIPTION section.
manual_page command_page() {
  manual_page page;
  page.date = "2027-01-03";
  page.section = "8";
  return page;
}

std::string flat_manual_text() {
  const flat_tool tool;
  std::ostringstream out;
  write_manual(out, "tool", tool.options, &tool.positional, flat_page());
  return out.str();
}

std::string command_manual_text() {
  const command_tool tool;
  std::ostringstream out;
  write_manual(out, tool.commands, command_page());
  return out.str();
}

TEST(documentation_test, manual_pages_of_small_declarations) {
  // The raw string keeps the roff backslashes as they stand. The hidden option secret is nowhere
  // in it, while TOOL_TOKEN appears twice, in brackets after the option's help and as an entry
  // under ENVIRONMENT. The blank line in the description has become .sp, and the newline in the
  // help of color a .br.
  EXPECT_EQ(flat_manual_text(), R"page(.TH "TOOL" "1" "2027-01-03" "tool 2.1"
.SH NAME
tool \- process files
.SH SYNOPSIS
.ad l
\fBtool\fR [\-h] [\-l\ N] [\-\-token\ arg] [\-\-color[=WHEN]] FILE REST...
.ad
.SH DESCRIPTION
Reads FILE.
.sp
Writes nothing.
.SH OPTIONS
.TP
\fB\-h [ \-\-help ]\fR
show this help
.TP
\fB\-l [ \-\-level ]\fR \fIN (=3)\fR
how hard
.TP
\fB\-\-token\fR \fIarg\fR
the secret to send [env: TOOL_TOKEN]
.SS
Output
.TP
\fB\-\-color\fR \fI[=WHEN] (alone: always)\fR
when to use colours:
.br
never, always or auto
.SH ARGUMENTS
.TP
\fIFILE\fR
the file to read
.TP
\fIREST...\fR
more files
.SH ENVIRONMENT
.TP
\fBTOOL_TOKEN\fR
\fB\-\-token\fR
.br
the secret to send
)page");
  // Each command gets a heading with its full path, so the nested add appears as tool remote add.
  // The ENVIRONMENT entry names the command as well, because depth is declared on clone and not on
  // the tool.
  EXPECT_EQ(command_manual_text(), R"page(.TH "TOOL" "8" "2027-01-03" "tool"
.SH NAME
tool
.SH SYNOPSIS
.ad l
\fBtool\fR [\-v] COMMAND\ [ARGS]...
.ad
.SH OPTIONS
.TP
\fB\-v [ \-\-verbose ]\fR
say more
.SH COMMANDS
.SS
tool clone
copy a repository
.PP
Alias: cl
.PP
\fBtool clone\fR [\-\-depth\ N] URL
.PP
\fIOptions:\fR
.TP
\fB\-\-depth\fR \fIN\fR
copy the last N commits only [env: TOOL_DEPTH]
.PP
\fIArguments:\fR
.TP
\fIURL\fR
the repository to copy
.SS
tool remote
manage the remotes
.PP
\fBtool remote\fR COMMAND\ [ARGS]...
.SS
tool remote add
add a remote
.PP
\fBtool remote add\fR [\-f]
.PP
\fIOptions:\fR
.TP
\fB\-f [ \-\-fetch ]\fR
fetch it now
.SH ENVIRONMENT
.TP
\fBTOOL_DEPTH\fR
\fB\-\-depth\fR (\fBtool clone\fR)
.br
copy the last N commits only
)page");
}

TEST(documentation_test, markdown_pages_of_small_declarations) {
  const flat_tool flat;
  std::ostringstream flat_out;
  // There is no section for environment variables here; the name appears only in the brackets
  // after the help text, with the underscore escaped. A newline in a help text becomes a backslash
  // at the line end, and the next line is indented by two blanks so that it stays inside the list
  // item.
  write_markdown(flat_out, "tool", flat.options, &flat.positional);
  EXPECT_EQ(flat_out.str(), R"page(# tool

```
usage: tool [-h] [-l N] [--token arg] [--color[=WHEN]] FILE REST...
```

## Options

- `-h [ --help ]`: show this help
- `-l [ --level ] N (=3)`: how hard
- `--token arg`: the secret to send \[env: TOOL\_TOKEN\]

### Output

- `--color [=WHEN] (alone: always)`: when to use colours:\
  never, always or auto

## Arguments

- `FILE`: the file to read
- `REST...`: more files
)page");

  const command_tool commands;
  std::ostringstream command_out;
  // Nesting does not deepen the headings: tool remote add has the same level as tool remote. A
  // Commands list names just the direct children, so add is listed under remote and not at the
  // top.
  write_markdown(command_out, commands.commands);
  EXPECT_EQ(command_out.str(), R"page(# tool

```
usage: tool [-v] COMMAND [ARGS]...
```

## Options

- `-v [ --verbose ]`: say more

## Commands

- `clone, cl`: copy a repository
- `remote`: manage the remotes

## tool clone

copy a repository

Alias: `cl`

```
usage: tool clone [--depth N] URL
```

### Options

- `--depth N`: copy the last N commits only \[env: TOOL\_DEPTH\]

### Arguments

- `URL`: the repository to copy

## tool remote

manage the remotes

```
usage: tool remote COMMAND [ARGS]...
```

### Commands

- `add`: add a remote

## tool remote add

add a remote

```
usage: tool remote add [-f]
```

### Options

- `-f [ --fetch ]`: fetch it now
)page");
}

// The ".TH" line of a page written without a date carries today's (UTC).
// The pages show what help shows: both forms of a negatable name, no alias,
// no deprecated option (nor the variable it names).
TEST(documentation_test, negatable_aliased_and_deprecated_options_in_the_pages) {
  options_description options("Options");
  options.add_options()                                                  //
      ("verbose,v", bool_switch()->negatable()->alias("loud"), "talk")   //
      ("cache", bool_switch()->negatable(), "keep results")              //
      ("old", value<int>()->deprecated("gone")->env("TOOL_OLD"), "old")  //
      ("name", value<std::string>()->alias("label"), "a name");
  manual_page page;
  page.date = "2027-01-03";
  std::ostringstream manual;
  write_manual(manual, "tool", options, nullptr, page);
  EXPECT_EQ(manual.str(), R"page(.TH "TOOL" "1" "2027-01-03" "tool"
.SH NAME
tool
.SH SYNOPSIS
.ad l
\fBtool\fR [\-\-[no\-]verbose] [\-\-[no\-]cache] [\-\-name\ arg]
.ad
.SH OPTIONS
.TP
\fB\-v [ \-\-[no\-]verbose ]\fR
talk
.TP
\fB\-\-[no\-]cache\fR
keep results
.TP
\fB\-\-name\fR \fIarg\fR
a name
)page");
  std::ostringstream markdown;
  write_markdown(markdown, "tool", options);
  EXPECT_EQ(markdown.str(), R"page(# tool

```
usage: tool [--[no-]verbose] [--[no-]cache] [--name arg]
```

## Options

- `-v [ --[no-]verbose ]`: talk
- `--[no-]cache`: keep results
- `--name arg`: a name
)page");
}

TEST(documentation_test, an_empty_date_is_today) {
  const auto today = [] {
    const std::time_t now = std::time(nullptr);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", std::gmtime(&now));
    return std::string(text);
  };
  // The date is taken before and after the page is written, since midnight may pass in between.
  // Either day is accepted then; with a single reading the test could fail once in a while.
  const std::string before = today();
  const flat_tool tool;
  std::ostringstream out;
  write_manual(out, "tool", tool.options, nullptr, manual_page());
  const std::string after = today();
  const std::string first_line = out.str().substr(0, out.str().find('\n'));
  EXPECT_TRUE(first_line == ".TH \"TOOL\" \"1\" \"" + before + "\" \"tool\"" ||
              first_line == ".TH \"TOOL\" \"1\" \"" + after + "\" \"tool\"")
      << first_line;
}

// The lines of the page after the tag line of the option --x.
std::string manual_body_of(const std::string& description) {
  options_description options;
  options.add_options()("x", description.c_str());
  std::ostringstream out;
  manual_page page;
  page.date = "2027-01-03";
  write_manual(out, "tool", options, nullptr, page);
  // The tag is spelled as roff source, with both dashes escaped. Everything behind it is returned,
  // which is the help text alone because x is the only option and no section follows. A page
  // without the tag gives a marker that equals no expected text, so a changed tag line fails each
  // case visibly.
  const std::string tag = ".TP\n\\fB\\-\\-x\\fR\n";
  const std::size_t at = out.str().find(tag);
  return at == std::string::npos ? "<no tag line>" : out.str().substr(at + tag.size());
}

struct escape_case {
  std::string text;
  std::string expected;
};

TEST(documentation_test, manual_text_cannot_start_a_request_or_an_escape) {
  // Roff reads a line starting with a period or an apostrophe as a request, so a period gets \& in
  // front and an apostrophe becomes \(aq, on later lines of a text as well as the first. Control
  // characters vanish, and runs of blanks shrink to one. In the UTF-8 row the byte FF and the C3
  // without a continuation byte turn into U+FFFD each, while C2 85 is well formed but a control
  // character and is dropped.
  const std::vector<escape_case> cases = {
      {".TH evil", "\\&.TH evil\n"},
      {"'br", "\\(aqbr\n"},
      {"first\n.SH INJECTED\n'ne 5\n.so /etc/passwd",
       "first\n.br\n\\&.SH INJECTED\n.br\n\\(aqne 5\n.br\n\\&.so /etc/passwd\n"},
      {R"(\fBbold\fR and \" no comment \)", R"(\efBbold\efR and \e\(dq no comment \e)"
                                            "\n"},
      {"--force, -f", "\\-\\-force, \\-f\n"},
      {"  .indented\t dot  ", "\\&.indented dot\n"},
      {"ctl\x01\x1b[31mred\x7f", "ctl[31mred\n"},
      {"\n\nfirst\n\n \n\nsecond\n\n", "first\n.sp\nsecond\n"},
      {"quotes ' \" ` ^ ~", "quotes \\(aq \\(dq \\(ga \\(ha \\(ti\n"},
      {"\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xFF\xC3 \xC2\x85!",
       "\\[u00E9] \\[u20AC] \\[u1F600] \\[uFFFD]\\[uFFFD] !\n"},
      {".", "\\&.\n"},
      {"a\n\x01\t\nb", "a\n.sp\nb\n"},
      {"", ""},
  };
  for (const escape_case& each : cases) {
    SCOPED_TRACE(each.text);
    EXPECT_EQ(manual_body_of(each.text), each.expected);
  }
}

// The list item of the option --x.
std::string markdown_item_of(const std::string& description) {
  options_description options;
  options.add_options()("x", description.c_str());
  std::ostringstream out;
  write_markdown(out, "tool", options);
  // The item starts with the name in a code span, and what follows is compared to the end of the
  // page, so stray text after the item would show up too. With an empty help text just the newline
  // is left, without a colon.
  const std::string item = "- `--x`";
  const std::size_t at = out.str().find(item);
  return at == std::string::npos ? "<no item>" : out.str().substr(at + item.size());
}

TEST(documentation_test, markdown_text_cannot_open_a_link_html_or_code) {
  // Escaping the brackets is enough to stop a link, so the parentheses stay as they are. Markers
  // that count only at the start of a line are escaped there: 1. becomes 1\. and === gets a
  // backslash before its first sign only. A line of nothing but a control character and a tab is
  // left out, since a blank line would end the paragraph in the list item; the manual turns the
  // same input into .sp.
  const std::vector<escape_case> cases = {
      {"[click](http://evil.example)", ": \\[click\\](http://evil.example)\n"},
      {"![image](x.png) [ref]: /evil", ": !\\[image\\](x.png) \\[ref\\]: /evil\n"},
      {"<script>alert(1)</script>", ": \\<script\\>alert(1)\\</script\\>\n"},
      {"<http://evil.example>", ": \\<http://evil.example\\>\n"},
      {"`code` and ```", ": \\`code\\` and \\`\\`\\`\n"},
      {"*em* _em_ **strong**", ": \\*em\\* \\_em\\_ \\*\\*strong\\*\\*\n"},
      {"&lt; &#65; &copy;", ": \\&lt; \\&\\#65; \\&copy;\n"},
      {"a | b ~~gone~~ \\", ": a \\| b \\~\\~gone\\~\\~ \\\\\n"},
      {"first\n# heading\n> quote\n- item\n+ item\n1. item\n22) item\n===\n    code\n```\n"
       "~~~\n<div>\n\n",
       ": first\\\n  \\# heading\\\n  \\> quote\\\n  \\- item\\\n  \\+ item\\\n  1\\. item\\\n"
       "  22\\) item\\\n  \\===\\\n  code\\\n  \\`\\`\\`\\\n  \\~\\~\\~\\\n  \\<div\\>\n"},
      {"trailing  \t\x01", ": trailing\n"},
      {"a\n\x01\t\nb", ": a\\\n  b\n"},
      {"", "\n"},
  };
  for (const escape_case& each : cases) {
    SCOPED_TRACE(each.text);
    EXPECT_EQ(markdown_item_of(each.text), each.expected);
  }
}

// Names and the usage line are shown as they are, in code spans and code
// blocks whose fences outnumber the backticks inside.
TEST(documentation_test, markdown_code_spans_and_blocks_hold_any_backticks) {
  options_description options;
  // The longest run of backticks inside decides the fence. The usage line holds a run of three, so
  // its block opens with four; in the first item the longest run is one, so two enclose it. Both
  // spans end in a backtick of their own, and the blanks inside the delimiters keep it apart from
  // the closing run.
  options.add_options()                                   //
      ("tick`name", value<int>()->value_name("`N`"), "")  //
      ("fence", value<int>()->value_name("```"), "# not a heading");
  std::ostringstream out;
  write_markdown(out, "tool", options);
  EXPECT_EQ(out.str(),
            "# tool\n"
            "\n"
            "````\n"
            "usage: tool [--tick`name `N`] [--fence ```]\n"
            "````\n"
            "\n"
            "## Options\n"
            "\n"
            "- `` --tick`name `N` ``\n"
            "- ```` --fence ``` ````: \\# not a heading\n");
}

// An empty name is a code span of one blank: two backticks alone would be
// no span, and would pair with a later run of two (`s``b`), turning the
// names between into code and leaving the rest open.
TEST(documentation_test, markdown_shows_an_empty_name_as_a_blank_code_span) {
  command_set commands("tool");
  commands.add_subcommand("run", "").alias("").alias("s``b");
  std::ostringstream out;
  write_markdown(out, commands);
  EXPECT_NE(out.str().find("Aliases: ` `, ```s``b```\n"), std::string::npos) << out.str();
}

// A page whose every text tries to break out: the program's summary and
// description, a group caption, a command's name and summary, aliases,
// option names, value names, help texts and environment variable names.
struct hostile_tool {
  command_set commands{"tool"};
  // Only write_manual is given this; the Markdown test passes the commands alone, so the summary
  // and description are tried on the manual page only.
  manual_page page;

  hostile_tool() {
    page.date = "2027-01-03";
    page.summary = ".so /etc/passwd";
    page.description = "'so /etc/passwd\n.SH INJECTED\n<script>alert(1)</script>";
    commands.options().add_options()(
        "front", value<std::string>()->value_name(".N")->env("\\fBTOOL_FRONT"),
        "[click](http://evil.example) \\fIitalic\n.TH EVIL\n```\n<b>bold</b>");
    options_description group("'br [group](http://evil.example)");
    group.add_options()("in-group", "![image](http://evil.example/x.png)");
    commands.options().add(group);
    // A caption of blanks only must not yield an empty heading, and its option must still be
    // shown.
    options_description blank(" \t ");
    blank.add_options()("under-no-heading", "");
    commands.options().add(blank);
    subcommand& command = commands.add_subcommand("run", ".SH INJECTED <em>x</em>").alias("'r");
    command.options().add_options()("depth", value<int>()->value_name("`N`"),
                                    "- not a list\n1. not a list\n# not a heading");
  }
};

// Lint at warning level finds nothing; man shows every text as typed.
TEST(documentation_test, mandoc_finds_nothing_and_man_shows_the_texts) {
  if (!tool_available("mandoc")) GTEST_SKIP() << "mandoc is not installed";
  const hostile_tool hostile;
  std::ostringstream page;
  write_manual(page, hostile.commands, hostile.page);
  const std::vector<std::string> pages = {flat_manual_text(), command_manual_text(), page.str()};
  for (const std::string& text : pages) {
    const argvane_test::tool_result lint = run_tool_on("mandoc -T lint -W warning", text);
    EXPECT_EQ(lint.status, 0);
    EXPECT_EQ(lint.output, "");
  }
  // By now the lint checks have run, and a failure among them still fails the test even when the
  // rest is skipped here.
  if (!tool_available("man")) GTEST_SKIP() << "man is not installed";
  // Each text is searched for as one unbroken string, so the width of 200 keeps long lines from
  // being wrapped in the middle of one. cat as the pager writes everything out without waiting for
  // a key.
  const std::string man = "MANWIDTH=200 LC_ALL=C.UTF-8 man -P cat -l";
  const argvane_test::tool_result flat = run_tool_on(man, pages[0]);
  EXPECT_EQ(flat.status, 0) << flat.output;
  for (const char* shown :
       {"-h [ --help ]", "-l [ --level ] N (=3)", "--token arg", "--color",
        "[=WHEN] (alone: always)", "[-l N] [--token arg]", "REST...", "TOOL_TOKEN"}) {
    EXPECT_NE(flat.output.find(shown), std::string::npos) << shown << " in\n" << flat.output;
  }
  EXPECT_EQ(flat.output.find("--secret"), std::string::npos);

  const argvane_test::tool_result rendered = run_tool_on(man, page.str());
  EXPECT_EQ(rendered.status, 0) << rendered.output;
  for (const char* shown :
       {"tool - .so /etc/passwd", "'so /etc/passwd", ".SH INJECTED", "--front .N",
        "[click](http://evil.example) \\fIitalic", ".TH EVIL", "```", "<b>bold</b>",
        "'br [group](http://evil.example)", "tool run", ".SH INJECTED <em>x</em>", "Alias: 'r",
        "--depth `N`", "- not a list", "\\fBTOOL_FRONT"}) {
    EXPECT_NE(rendered.output.find(shown), std::string::npos) << shown << " in\n"
                                                              << rendered.output;
  }
  // The only section headings are the page's own, and nothing came in from
  // another file.
  for (const char* heading : {"\nINJECTED", "\nEVIL", "root:"}) {
    EXPECT_EQ(rendered.output.find(heading), std::string::npos) << heading;
  }
}

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  // Going on one character after the start of the last match, and not after its end, counts
  // overlapping matches too: aa occurs twice in aaa.
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// Rendered with raw HTML allowed, the page holds only the elements the
// writer makes: no link, image, emphasis, quote, numbered list or HTML of a
// help text's, and a code block for each usage line only.
TEST(documentation_test, cmark_renders_the_names_and_no_construct_of_a_help_text) {
  if (!tool_available("cmark")) GTEST_SKIP() << "cmark is not installed";
  const hostile_tool hostile;
  std::ostringstream page;
  write_markdown(page, hostile.commands);
  // Without --unsafe cmark replaces raw HTML by a comment that says so, and a tag that got through
  // would be hard to see. The entry raw HTML in the list below would match that comment.
  const argvane_test::tool_result rendered = run_tool_on("cmark --unsafe", page.str());
  ASSERT_EQ(rendered.status, 0) << rendered.output;
  const std::string& html = rendered.output;
  // The b entry includes its closing bracket, as otherwise it would also match the br elements
  // that the line breaks of the help texts produce.
  for (const char* element : {"<a ", "<img", "<script", "<em>", "<strong>", "<b>", "<div",
                              "<blockquote>", "<ol", "<hr", "raw HTML"}) {
    EXPECT_EQ(occurrences(html, element), 0u) << element << " in\n" << html;
  }
  EXPECT_EQ(occurrences(html, "<pre>"), 2u) << html;
  EXPECT_EQ(occurrences(html, "<h1>"), 1u);
  EXPECT_EQ(occurrences(html, "<h2>"), 3u);  // Options, Commands, tool run
  EXPECT_EQ(occurrences(html, "<h3>"), 2u);  // the group, run's Options
  // The four are the tool's own options, the group, the commands and the options of run. The
  // option without a heading joins one of them instead of starting a list of its own.
  EXPECT_EQ(occurrences(html, "<ul>"), 4u);  // the group's list is one more
  for (const char* shown :
       {"<code>--front .N</code>", "[click](http://evil.example) \\fIitalic<br />",
        ".TH EVIL<br />", "```<br />", "&lt;b&gt;bold&lt;/b&gt;",
        "<h3>'br [group](http://evil.example)</h3>", "<h2>tool run</h2>",
        "<p>.SH INJECTED &lt;em&gt;x&lt;/em&gt;</p>", "<code>'r</code>", "<code>--depth `N`</code>",
        "- not a list<br />\n1. not a list<br />\n# not a heading", "<code>--in-group</code>",
        "<li><code>--under-no-heading</code></li>"}) {
    EXPECT_NE(html.find(shown), std::string::npos) << shown << " in\n" << html;
  }
}

}  // namespace
}  // namespace zorvat::argvane
