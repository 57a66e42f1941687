// Fuzzes write_manual and write_markdown, for the command set and for the
// flat program (with and without its positional description), with names,
// help texts, captions, summaries and aliases of any bytes.
// Input layout: a scene (fuzz_scene.hpp); set|section=S, set|date=D,
// set|version=V, set|summary=TEXT and set|description=TEXT fill the
// manual_page (an empty date is today's).
// Properties:
// - a page is the same when written again;
// - the manual page is printable ASCII lines; its first line is .TH with
//   the date given (or one of the form YYYY-MM-DD); every line that begins
//   with a dot is one of the writer's requests, no line begins with a
//   quote, and every backslash begins one of the writer's escapes (\e, \-,
//   \&, "\ ", \fB, \fI, \fR, \(dq, \(aq, \(ga, \(ha, \(ti, \[uHEX]): no name
//   or text can start a request or an escape of its own;
// - the Markdown page holds no control character but line feeds; its
//   fenced code blocks close; outside them every character that could open
//   a construct (\ ` * _ [ ] < > & # | ~) is escaped or inside a code span
//   that closes on its line, but the "#" marks of headings; the flat
//   page's first code block is usage() of the program, as it prints it.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_scene.hpp"
#include "fuzz_support.hpp"
#include "zorvat/argvane.hpp"

namespace po = zorvat::argvane;
using argvane_fuzz::check;

namespace {

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

bool is_hex_digit(char character) { return argvane_fuzz::hex_digit(character) >= 0; }

// The length of the escape at `at` (a backslash) of a manual line; 0 for
// one the writer does not write.
std::size_t roff_escape_length(std::string_view line, std::size_t at) {
  const std::string_view rest = line.substr(at + 1);
  if (rest.empty()) return 0;
  const char kind = rest[0];
  if (kind == 'e' || kind == '-' || kind == '&' || kind == ' ') return 2;
  if (kind == 'f')
    return rest.size() > 1 && std::string_view("BIR").find(rest[1]) != std::string_view::npos ? 3
                                                                                              : 0;
  if (kind == '(') {
    const std::string_view name = rest.substr(1, 2);
    return name == "dq" || name == "aq" || name == "ga" || name == "ha" || name == "ti" ? 4 : 0;
  }
  if (kind == '[' && rest.size() > 2 && rest[1] == 'u') {
    std::size_t end = 2;
    while (end < rest.size() && is_hex_digit(rest[end])) ++end;
    return end >= 6 && end < rest.size() && rest[end] == ']' ? end + 2 : 0;
  }
  return 0;
}

bool is_request(const std::string& line) {
  static const std::vector<std::string> whole = {".SS", ".PP", ".br", ".sp", ".TP", ".ad", ".ad l"};
  for (const std::string& request : whole) {
    if (line == request) return true;
  }
  return line.compare(0, 4, ".TH ") == 0 || line.compare(0, 4, ".SH ") == 0;
}

bool is_date(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (at != 4 && at != 7 && (text[at] < '0' || text[at] > '9')) return false;
  }
  return true;
}

void check_manual(const std::string& page, const po::manual_page& settings) {
  for (const char character : page) {
    check(character == '\n' || (character >= ' ' && character < '\x7F'),
          "a manual page is printable ASCII");
  }
  const std::vector<std::string> lines = lines_of(page);
  check(!lines.empty() && lines.front().compare(0, 5, ".TH \"") == 0,
        "a manual page begins with .TH");
  // .TH "TITLE" "SECTION" "DATE" "SOURCE": quotes inside are escaped.
  std::vector<std::string> arguments;
  for (std::size_t at = lines.front().find('"'); at != std::string::npos;) {
    const std::size_t end = lines.front().find('"', at + 1);
    if (end == std::string::npos) break;
    arguments.push_back(lines.front().substr(at + 1, end - at - 1));
    at = lines.front().find('"', end + 1);
  }
  check(arguments.size() == 4, ".TH has four quoted arguments");
  if (settings.date.empty()) check(is_date(arguments[2]), "the date of today is YYYY-MM-DD");
  for (const std::string& line : lines) {
    check(line.empty() || line.front() != '\'', "no manual line begins with a quote");
    check(line.empty() || line.front() != '.' || is_request(line),
          "every manual line that begins with a dot is a request of the writer's");
    for (std::size_t at = line.find('\\'); at != std::string::npos; at = line.find('\\', at)) {
      const std::size_t length = roff_escape_length(line, at);
      check(length != 0, "every backslash of a manual page begins an escape of the writer's");
      at += length;
    }
  }
}

bool is_fence(const std::string& line) {
  return line.size() >= 3 && line.find_first_not_of('`') == std::string::npos;
}

// Checks one Markdown line outside code blocks.
void check_markdown_line(const std::string& line) {
  static constexpr std::string_view specials = "\\`*_[]<>&#|~";
  std::size_t at = 0;
  const std::size_t marks = line.find_first_not_of('#');
  if (marks != 0 && marks <= 6 && marks < line.size() && line[marks] == ' ') at = marks + 1;
  while (at < line.size()) {
    const char character = line[at];
    if (character == '\\') {
      at += 2;
      continue;
    }
    if (character == '`') {
      const std::size_t run = line.find_first_not_of('`', at) == std::string::npos
                                  ? line.size() - at
                                  : line.find_first_not_of('`', at) - at;
      const std::string fence(run, '`');
      std::size_t close = line.find(fence, at + run);
      // The closing run is exactly as long.
      while (close != std::string::npos && close + run < line.size() && line[close + run] == '`') {
        close = line.find(fence, line.find_first_not_of('`', close));
      }
      check(close != std::string::npos, "every code span closes on its line");
      at = close + run;
      continue;
    }
    check(specials.find(character) == std::string_view::npos,
          "every Markdown special outside a code span is escaped");
    ++at;
  }
}

// The contents of the page's fenced code blocks.
std::vector<std::string> check_markdown(const std::string& page) {
  for (const char character : page) {
    check(character == '\n' || static_cast<unsigned char>(character) >= 0x20,
          "a Markdown page holds no control character but line feeds");
    check(character != '\x7F', "a Markdown page holds no DEL");
  }
  std::vector<std::string> blocks;
  std::string fence;
  for (const std::string& line : lines_of(page)) {
    if (!fence.empty()) {
      if (line == fence) {
        fence.clear();
      } else {
        blocks.back() += line + "\n";
      }
      continue;
    }
    if (is_fence(line)) {
      fence = line;
      blocks.emplace_back();
      continue;
    }
    check_markdown_line(line);
  }
  check(fence.empty(), "every fenced code block closes");
  return blocks;
}

template <class Write>
std::string written_twice(Write&& write) {
  std::ostringstream first;
  write(first);
  std::ostringstream second;
  write(second);
  check(first.str() == second.str(), "a page is the same when written again");
  return first.str();
}

// usage() as the Markdown code block holds it: control characters but line
// feeds as spaces.
std::string shown_usage(const std::string& program, const po::options_description& options,
                        const po::positional_options_description* positional) {
  std::string text = po::usage(program, options, positional, 80);
  for (char& character : text) {
    if (character != '\n' &&
        (static_cast<unsigned char>(character) < 0x20 || character == '\x7F')) {
      character = ' ';
    }
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const argvane_fuzz::scene given = argvane_fuzz::read_scene(data, size);
  const auto built = argvane_fuzz::build_program(given);
  po::manual_page settings;
  settings.section = given.setting("section", "1");
  settings.date = given.setting("date");
  settings.version = given.setting("version");
  settings.summary = given.setting("summary");
  settings.description = given.setting("description");
  const po::options_description& options = built->options_at(0);
  const po::positional_options_description* positional =
      given.positionals.empty() ? nullptr : &built->positional_at(0);

  argvane_fuzz::documented_outcome([&] {
    check_manual(
        written_twice([&](std::ostream& out) { po::write_manual(out, built->commands, settings); }),
        settings);
    check_manual(written_twice([&](std::ostream& out) {
                   po::write_manual(out, given.program, options, positional, settings);
                 }),
                 settings);
    check_markdown(
        written_twice([&](std::ostream& out) { po::write_markdown(out, built->commands); }));
    const std::vector<std::string> blocks = check_markdown(written_twice(
        [&](std::ostream& out) { po::write_markdown(out, given.program, options, positional); }));
    check(!blocks.empty() && blocks.front() == shown_usage(given.program, options, positional),
          "the flat page's first code block is the usage line");
  });
  return 0;
}
