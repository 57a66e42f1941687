// The manual page writer: a documented program in roff with the man(7)
// macros. Every text of the program's goes through one escaping function,
// which leaves letters, digits, blanks and plain punctuation as they are
// and spells every character that roff could read as syntax, or that a
// device could draw as another glyph, as an escape sequence.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "output/documented_program.hpp"
#include "text/utf8_text.hpp"
#include "zorvat/argvane/documentation.hpp"

namespace zorvat::argvane {

namespace detail {
namespace {

// "\[u00E9]": a character by its code point, in at least four hex digits.
void append_code_point(std::string& out, std::uint32_t code_point) {
  static constexpr char hex_digits[] = "0123456789ABCDEF";
  std::string digits;
  for (; code_point != 0 || digits.size() < 4; code_point >>= 4) {
    digits.insert(digits.begin(), hex_digits[code_point & 0xF]);
  }
  out += "\\[u" + digits + "]";
}

// The code point of a well-formed UTF-8 sequence of two to four bytes.
std::uint32_t code_point_of(std::string_view sequence) {
  static constexpr unsigned char lead_payload[] = {0, 0, 0x1F, 0x0F, 0x07};
  std::uint32_t value = static_cast<unsigned char>(sequence[0]) & lead_payload[sequence.size()];
  for (std::size_t at = 1; at < sequence.size(); ++at) {
    value = (value << 6) | (static_cast<unsigned char>(sequence[at]) & 0x3Fu);
  }
  return value;
}

// One ASCII character as roff reads it literally: the backslash as \e, the
// hyphen as the minus \- (so that option names read and copy as typed)
// unless `minus_signs` is false, quotes, the grave, the circumflex and the
// tilde by name (devices draw the plain ones as typographic glyphs), a
// newline as a space; a tab (which marks an indent in help text) and other
// control characters are dropped.
void append_ascii(std::string& out, char character, bool minus_signs) {
  switch (character) {
    case '\\':
      out += "\\e";
      return;
    case '-':
      out += minus_signs ? "\\-" : "-";
      return;
    case '"':
      out += "\\(dq";
      return;
    case '\'':
      out += "\\(aq";
      return;
    case '`':
      out += "\\(ga";
      return;
    case '^':
      out += "\\(ha";
      return;
    case '~':
      out += "\\(ti";
      return;
    case '\n':
      out += ' ';
      return;
    default:
      if (character >= ' ' && character != '\x7F') out += character;
  }
}

// `text` for a roff text line or a quoted macro argument. Characters beyond
// ASCII are spelt as \[uXXXX] (so the page needs no input encoding), bytes
// that are not UTF-8 as U+FFFD, and C1 control characters are dropped. A
// dot at the start of a line is the caller's concern. The arguments of .TH
// keep their hyphens, which man reads there as part of a date.
std::string escaped(std::string_view text, bool minus_signs = true) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      append_ascii(out, text[at++], minus_signs);
      continue;
    }
    const std::size_t length = utf8_sequence_length(text.substr(at));
    if (length == 0) {
      append_code_point(out, 0xFFFD);
      ++at;
      continue;
    }
    const std::uint32_t code_point = code_point_of(text.substr(at, length));
    if (code_point >= 0xA0) append_code_point(out, code_point);
    at += length;
  }
  return out;
}

std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A text line of `text` without blanks at either end: a line that would
// start with a dot (a request) starts with the zero-width \& instead.
std::string text_line(std::string_view text) {
  std::string line = trimmed(escaped(text));
  if (!line.empty() && line.front() == '.') line.insert(0, "\\&");
  return line;
}

// `text` in bold (B) or italic (I), then the regular font again.
std::string in_font(char font, std::string_view text) {
  return std::string("\\f") + font + escaped(text) + "\\fR";
}

std::string quoted_argument(std::string_view text) { return '"' + escaped(text, false) + '"'; }

// The current date in UTC as "YYYY-MM-DD", from the days since 1970-01-01
// by the proleptic Gregorian calendar (the civil-from-days method), so that
// no time zone or thread-unsafe library call is involved.
std::string today() {
  const auto seconds = static_cast<std::int64_t>(std::time(nullptr));
  std::int64_t days = seconds / 86400 - (seconds % 86400 < 0 ? 1 : 0);
  days += 719468;  // from 0000-03-01
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t day_of_era = days - era * 146097;
  const std::int64_t year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const std::int64_t day_of_year =
      day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const std::int64_t month_index = (5 * day_of_year + 2) / 153;  // 0 for March
  const std::int64_t day = day_of_year - (153 * month_index + 2) / 5 + 1;
  const std::int64_t month = month_index < 10 ? month_index + 3 : month_index - 9;
  const std::int64_t year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
  const auto two_digits = [](std::int64_t value) {
    return std::string(value < 10 ? "0" : "") + std::to_string(value);
  };
  return std::to_string(year) + "-" + two_digits(month) + "-" + two_digits(day);
}

// Writes the page line by line. A paragraph macro right after a heading is
// left out, as the heading starts a paragraph already.
class roff_writer {
 public:
  explicit roff_writer(std::ostream& stream) : out(stream) {}

  void request(const std::string& line) { out << line << '\n'; }
  void text(const std::string& line) {
    out << line << '\n';
    after_heading = false;
  }
  void section(const char* name) {
    out << ".SH " << name << '\n';
    after_heading = true;
  }
  // A subsection whose title is the next line, so that it needs no quoting;
  // none for a title with nothing to show.
  void subsection(std::string_view title) {
    const std::string line = text_line(title);
    if (line.empty()) return;
    out << ".SS\n" << line << '\n';
    after_heading = true;
  }
  void paragraph() {
    if (!after_heading) out << ".PP\n";
  }
  // The lines of `text`: a newline starts a new line (.br), one or more
  // empty lines a new paragraph (.sp); blanks at either end of a line and
  // empty lines at either end of the text are dropped. With
  // `after_text`, the first line also starts a new line.
  void paragraphs(std::string_view text, bool after_text = false) {
    bool written = false;  // a line of `text`
    bool gap = false;
    for (std::size_t start = 0; start <= text.size();) {
      std::size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      const std::string line = text_line(text.substr(start, end - start));
      start = end + 1;
      if (line.empty()) {
        gap = written;
        continue;
      }
      if (written || after_text) request(gap ? ".sp" : ".br");
      this->text(line);
      written = true;
      gap = false;
    }
  }
  // A tagged paragraph: the tag line, then the body's lines.
  void tagged(const std::string& tag, std::string_view body) {
    request(".TP");
    text(tag);
    paragraphs(body);
  }

 private:
  std::ostream& out;
  bool after_heading = false;
};

void write_header(roff_writer& roff, const documented_program& program, const manual_page& page) {
  std::string title = program.name;
  for (char& character : title) {
    if (character >= 'a' && character <= 'z') character = static_cast<char>(character - 'a' + 'A');
  }
  const std::string source =
      page.version.empty() ? program.name : program.name + " " + page.version;
  roff.request(".TH " + quoted_argument(title) + " " + quoted_argument(page.section) + " " +
               quoted_argument(page.date.empty() ? today() : page.date) + " " +
               quoted_argument(source));
  roff.section("NAME");
  std::string name_line = program.name;
  if (!page.summary.empty()) name_line += " - " + page.summary;
  roff.text(text_line(name_line));
}

// "\fBvcs commit\fR \-m\ arg [\-a]": the program and path in bold, then the
// parts of the usage line, each kept on one line by unbreakable spaces.
std::string synopsis(const documented_level& level) {
  std::string line = in_font('B', level.name);
  for (const std::string& part : level.usage_parts) {
    std::string kept = escaped(part);
    std::string unbreakable;
    for (const char character : kept)
      unbreakable += character == ' ' ? "\\ " : std::string(1, character);
    line += " " + unbreakable;
  }
  return line;
}

void write_option(roff_writer& roff, const documented_option& option) {
  std::string tag = in_font('B', option.names);
  if (!option.parameter.empty()) tag += " " + in_font('I', option.parameter);
  roff.tagged(tag, option.description);
}

// The options of a level: at the top, groups with a caption are
// subsections; inside a command, whose heading is a subsection already,
// each captioned section starts with its caption in italics.
void write_sections(roff_writer& roff, const std::vector<documented_section>& sections,
                    bool in_command) {
  for (const documented_section& section : sections) {
    if (section.options.empty()) continue;
    if (in_command && !section.caption.empty()) {
      roff.paragraph();
      roff.text(in_font('I', section.caption + ":"));
    } else if (!in_command && section.depth != 0 && !section.caption.empty()) {
      roff.subsection(section.caption);
    }
    for (const documented_option& option : section.options) write_option(roff, option);
  }
}

void write_arguments(roff_writer& roff, const std::vector<two_column_row>& arguments) {
  for (const two_column_row& argument : arguments)
    roff.tagged(in_font('I', argument.name), argument.text);
}

bool shows_options(const documented_level& level) {
  return std::any_of(level.sections.begin(), level.sections.end(),
                     [](const documented_section& section) { return !section.options.empty(); });
}

void write_command(roff_writer& roff, const documented_level& level) {
  roff.subsection(level.name);
  if (!level.summary.empty()) roff.paragraphs(level.summary);
  if (!level.aliases.empty()) {
    std::string aliases = level.aliases.size() == 1 ? "Alias: " : "Aliases: ";
    for (std::size_t index = 0; index < level.aliases.size(); ++index) {
      aliases += (index == 0 ? "" : ", ") + level.aliases[index];
    }
    roff.paragraph();
    roff.text(text_line(aliases));
  }
  roff.paragraph();
  roff.text(synopsis(level));
  write_sections(roff, level.sections, true);
  if (!level.arguments.empty()) {
    roff.paragraph();
    roff.text(in_font('I', "Arguments:"));
    write_arguments(roff, level.arguments);
  }
}

void write_environment(roff_writer& roff, const documented_program& program) {
  if (program.environment.empty()) return;
  roff.section("ENVIRONMENT");
  for (const documented_variable& variable : program.environment) {
    std::string body = in_font('B', variable.option_names);
    if (!variable.command.empty()) body += " (" + in_font('B', variable.command) + ")";
    roff.request(".TP");
    roff.text(in_font('B', variable.name));
    roff.text(body);
    roff.paragraphs(variable.description, true);
  }
}

void write_page(std::ostream& out, const documented_program& program, const manual_page& page) {
  roff_writer roff(out);
  write_header(roff, program, page);
  const documented_level& top = program.levels.front();
  roff.section("SYNOPSIS");
  // Filled but not stretched to both margins, as a command line reads.
  roff.request(".ad l");
  roff.text(synopsis(top));
  roff.request(".ad");
  if (!page.description.empty()) {
    roff.section("DESCRIPTION");
    roff.paragraphs(page.description);
  }
  if (shows_options(top)) {
    roff.section("OPTIONS");
    write_sections(roff, top.sections, false);
  }
  if (!top.arguments.empty()) {
    roff.section("ARGUMENTS");
    write_arguments(roff, top.arguments);
  }
  if (program.levels.size() > 1) {
    roff.section("COMMANDS");
    for (std::size_t index = 1; index < program.levels.size(); ++index) {
      write_command(roff, program.levels[index]);
    }
  }
  write_environment(roff, program);
}

}  // namespace
}  // namespace detail

void write_manual(std::ostream& out, const command_set& commands, const manual_page& page) {
  detail::write_page(out, detail::document_program(commands), page);
}

void write_manual(std::ostream& out, const std::string& program, const options_description& options,
                  const positional_options_description* positional, const manual_page& page) {
  detail::write_page(out, detail::document_program(program, options, positional), page);
}

}  // namespace zorvat::argvane
