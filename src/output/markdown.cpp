// The Markdown writer: a documented program as a CommonMark page. Names and
// the usage line stand in code spans and code blocks, whose fences are
// longer than any run of backticks they hold; every other text has each
// character that could start a construct escaped with a backslash.
#include <algorithm>
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "output/documented_program.hpp"
#include "zorvat/argvane/documentation.hpp"

namespace zorvat::argvane {

namespace detail {
namespace {

// The characters that open or close a construct wherever they stand:
// escapes, code spans, emphasis, links and images, autolinks and HTML,
// entities, headings, block quotes, and GitHub's tables and strikethrough.
constexpr std::string_view anywhere_specials = "\\`*_[]<>&#|~";

bool is_control(char character) {
  return static_cast<unsigned char>(character) < 0x20 || character == '\x7F';
}

// A line start that would begin a list item, a thematic break or a setext
// underline ("-", "+", "=", "12." or "12)") gets its marker escaped.
void escape_line_start(std::string& line) {
  if (line.empty()) return;
  if (line.front() == '-' || line.front() == '+' || line.front() == '=') {
    line.insert(0, 1, '\\');
    return;
  }
  const std::size_t digits = line.find_first_not_of("0123456789");
  if (digits != 0 && digits != std::string::npos && (line[digits] == '.' || line[digits] == ')')) {
    line.insert(digits, 1, '\\');
  }
}

// One line of `text` as Markdown shows it literally: blanks at either end
// dropped, a newline as a space, a tab (which marks an indent in help text)
// and other control characters dropped, specials escaped; `at_line_start`
// when the line begins a line of the page.
std::string literal(std::string_view text, bool at_line_start) {
  std::string line;
  line.reserve(text.size());
  for (const char character : text) {
    if (character == '\n') {
      line += ' ';
    } else if (!is_control(character)) {
      if (anywhere_specials.find(character) != std::string_view::npos) line += '\\';
      line += character;
    }
  }
  const std::size_t first = line.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  line = line.substr(first, line.find_last_not_of(' ') - first + 1);
  if (at_line_start) escape_line_start(line);
  return line;
}

// The lines of a help text that have something to show: a character that
// is neither a blank nor a control character.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    const bool shows_something = std::any_of(line.begin(), line.end(), [](char character) {
      return character != ' ' && !is_control(character);
    });
    if (shows_something) lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// The longest run of backticks in `text`.
std::size_t longest_backtick_run(std::string_view text) {
  std::size_t longest = 0;
  std::size_t run = 0;
  for (const char character : text) {
    run = character == '`' ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest;
}

// `text` as a code span, which shows every character as it is: delimited by
// one backtick more than its longest run, and padded with a space when it
// begins or ends with a backtick or a space (one of which the span drops).
// An empty text is a span of one blank: two backticks alone are no span,
// and would pair with a later run of two.
std::string code_span(std::string_view text) {
  if (text.empty()) return "` `";
  std::string content;
  for (const char character : text) content += is_control(character) ? ' ' : character;
  const std::string fence(longest_backtick_run(content) + 1, '`');
  const bool padded = !content.empty() && (content.front() == '`' || content.back() == '`' ||
                                           content.front() == ' ' || content.back() == ' ');
  return padded ? fence + " " + content + " " + fence : fence + content + fence;
}

// Writes the page block by block, an empty line between two blocks.
class markdown_writer {
 public:
  explicit markdown_writer(std::ostream& stream) : out(stream) {}

  // A heading; none for a text with nothing to show. Returns whether it
  // was written.
  bool heading(std::size_t level, std::string_view text) {
    const std::string shown = literal(text, false);
    if (shown.empty()) return false;
    begin_block();
    out << std::string(std::min<std::size_t>(level, 6), '#') << ' ' << shown << '\n';
    return true;
  }
  // The lines of `text` as one paragraph, joined by hard line breaks.
  void paragraph(std::string_view text) {
    const std::vector<std::string_view> lines = lines_of(text);
    if (lines.empty()) return;
    begin_block();
    write_lines(lines, true, "");
  }
  void raw_paragraph(const std::string& text) {
    begin_block();
    out << text << '\n';
  }
  // The usage line as it is, in a fenced code block.
  void code_block(const std::string& text) {
    begin_block();
    std::string content;
    for (const char character : text) {
      content += character != '\n' && is_control(character) ? ' ' : character;
    }
    if (!content.empty() && content.back() != '\n') content += '\n';
    const std::string fence(std::max<std::size_t>(3, longest_backtick_run(content) + 1), '`');
    out << fence << '\n' << content << fence << '\n';
  }
  // "- `NAME`: TEXT", the text's further lines continuing the item. The
  // first item of a list begins a block.
  void item(std::string_view name, std::string_view text, bool first) {
    if (first) begin_block();
    out << "- " << code_span(name);
    const std::vector<std::string_view> lines = lines_of(text);
    if (!lines.empty()) {
      out << ": ";
      write_lines(lines, false, "  ");
    } else {
      out << '\n';
    }
  }

 private:
  void begin_block() {
    if (written) out << '\n';
    written = true;
  }
  // The first line goes where the output stands (at a line start when
  // `first_at_line_start`), each further one after a hard line break and
  // `indent`.
  void write_lines(const std::vector<std::string_view>& lines, bool first_at_line_start,
                   const char* indent) {
    for (std::size_t index = 0; index < lines.size(); ++index) {
      if (index != 0) out << "\\\n" << indent;
      out << literal(lines[index], index != 0 || first_at_line_start);
    }
    out << '\n';
  }

  std::ostream& out;
  bool written = false;
};

std::string with_parameter(const documented_option& option) {
  return option.parameter.empty() ? option.names : option.names + " " + option.parameter;
}

void write_rows(markdown_writer& page, const std::vector<two_column_row>& rows) {
  for (std::size_t index = 0; index < rows.size(); ++index) {
    page.item(rows[index].name, rows[index].text, index == 0);
  }
}

// The parts of one level below a heading of `depth`: the usage line, the
// options (groups with a caption under headings one deeper), the arguments
// and the commands.
void write_level(markdown_writer& page, const documented_level& level, std::size_t depth) {
  page.code_block(level.usage);
  // A section without a heading of its own continues the list before it,
  // as an empty line between two lists would make them one loose list.
  bool list_open = false;
  for (const documented_section& section : level.sections) {
    if (section.options.empty()) continue;
    if (!list_open) page.heading(depth, "Options");
    if (section.depth != 0 && page.heading(depth + 1, section.caption)) list_open = false;
    for (const documented_option& option : section.options) {
      page.item(with_parameter(option), option.description, !list_open);
      list_open = true;
    }
  }
  if (!level.arguments.empty()) {
    page.heading(depth, "Arguments");
    write_rows(page, level.arguments);
  }
  if (!level.commands.empty()) {
    page.heading(depth, "Commands");
    write_rows(page, level.commands);
  }
}

void write_command(markdown_writer& page, const documented_level& level) {
  page.heading(2, level.name);
  page.paragraph(level.summary);
  if (!level.aliases.empty()) {
    std::string aliases = level.aliases.size() == 1 ? "Alias: " : "Aliases: ";
    for (std::size_t index = 0; index < level.aliases.size(); ++index) {
      aliases += (index == 0 ? "" : ", ") + code_span(level.aliases[index]);
    }
    page.raw_paragraph(aliases);
  }
  write_level(page, level, 3);
}

void write_page(std::ostream& out, const documented_program& program) {
  markdown_writer page(out);
  page.heading(1, program.name);
  write_level(page, program.levels.front(), 2);
  for (std::size_t index = 1; index < program.levels.size(); ++index) {
    write_command(page, program.levels[index]);
  }
}

}  // namespace
}  // namespace detail

void write_markdown(std::ostream& out, const command_set& commands) {
  detail::write_page(out, detail::document_program(commands));
}

void write_markdown(std::ostream& out, const std::string& program,
                    const options_description& options,
                    const positional_options_description* positional) {
  detail::write_page(out, detail::document_program(program, options, positional));
}

}  // namespace zorvat::argvane
