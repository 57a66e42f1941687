// Fuzzes the help formatter with arbitrary option names, help texts and line
// lengths, in a collection with an optional group.
// Input layout:
//   byte 0    flags: 1 a group is added, 2 the main collection has a caption
//   line      the main line length: one byte, or 255 followed by four bytes
//   line      the group's line length, the same way
//   text      the main caption, then the group's caption (each up to a NUL)
//   options   until the input ends (at most 12): a kind byte, the name and
//             the help text (each up to a NUL). Kind bits 0-2 choose the value
//             semantic, bit 7 puts the option into the group.
// Properties: printing ends; the output consists of the caption, the main
// collection's own options and then exactly the group's own print; wrapping
// loses no character (only blanks are added, and spaces and tabs removed);
// and when the name column W (in bytes) is narrower than the reduced line
// length L, no line of a section is longer than L columns. Each paragraph
// of a help text, printed alone under its option's name, is wrapped exactly:
// its lines are the paragraph cut into pieces (a continuation line may drop
// one space the paragraph had there), no cut falls inside a well-formed
// UTF-8 sequence, and with W < L no line is wider than L, where widths count
// code points in a paragraph (and a name) of valid UTF-8 and bytes in one
// that is not; a valid UTF-8 paragraph without blanks fills every line but
// its last to exactly L.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz_support.hpp"
#include "zorvat/argvane.hpp"

namespace po = zorvat::argvane;
using argvane_fuzz::check;
using argvane_fuzz::documented_outcome;

namespace {

unsigned line_length(argvane_fuzz::byte_reader& input) {
  const unsigned first = input.byte();
  return first == 255 ? static_cast<unsigned>(input.bytes(4)) : first;
}

// Adds one option of the kind `kind` (bits 0-2) with the given texts.
void add_option(po::options_description& collection, unsigned kind, const std::string& name,
                const std::string& help) {
  auto adder = collection.add_options();
  switch (kind & 7u) {
    case 0:
      adder(name.c_str(), help.c_str());
      break;
    case 1:
      adder(name.c_str(), new po::untyped_value(), help.c_str());
      break;
    case 2:
      adder(name.c_str(), po::value<int>()->set_default(42), help.c_str());
      break;
    case 3:
      adder(name.c_str(), po::value<std::string>()->set_default(name), help.c_str());
      break;
    case 4:
      adder(name.c_str(), po::bool_switch(), help.c_str());
      break;
    case 5:
      adder(name.c_str(), po::value<std::vector<std::string>>()->set_many_tokens(), help.c_str());
      break;
    case 6:
      adder(name.c_str(), new po::untyped_value());
      break;
    default:
      adder(name.c_str(), po::value<std::string>()->set_default(""), help.c_str());
      break;
  }
}

std::string name_column_text(const po::option_description& option) {
  return "  " + option.format_name() + " " + option.format_parameter();
}

// W: one more than the widest name column text, and at least 24.
std::size_t name_column_width(const po::options_description& collection) {
  std::size_t widest = 23;
  for (const auto& option : collection.options()) {
    widest = std::max(widest, name_column_text(*option).size());
  }
  return widest + 1;
}

// L: the line length less one when it is larger than one.
std::size_t reduced_line_length(unsigned length) { return length > 1 ? length - 1 : length; }

std::string without_blanks(const std::string& text) {
  std::string kept;
  for (char character : text) {
    if (character != ' ' && character != '\t' && character != '\n') kept.push_back(character);
  }
  return kept;
}

// The columns a line takes: its bytes less the UTF-8 continuation bytes, so
// a character of valid UTF-8 counts once. No count of columns the formatter
// may use (bytes, or characters for valid UTF-8) is smaller.
std::size_t columns(const std::string& text, std::size_t start, std::size_t end) {
  std::size_t counted = 0;
  for (std::size_t index = start; index < end; ++index) {
    if ((static_cast<unsigned char>(text[index]) & 0xC0) != 0x80) ++counted;
  }
  return counted;
}

void check_line_lengths(const std::string& section, std::size_t name_width, std::size_t reduced) {
  if (name_width >= reduced) return;
  std::size_t start = 0;
  while (start < section.size()) {
    std::size_t end = section.find('\n', start);
    if (end == std::string::npos) end = section.size();
    check(columns(section, start, end) <= reduced,
          "no line is longer than the reduced line length");
    start = end + 1;
  }
}

// The characters a section must show, blanks aside: each option's name column
// text and help text, in order.
std::string expected_text(const std::vector<const po::option_description*>& own) {
  std::string text;
  for (const po::option_description* option : own) {
    text += name_column_text(*option) + option->description();
  }
  return without_blanks(text);
}

// The length of the well-formed UTF-8 sequence (shortest form, no
// surrogates, at most U+10FFFF) at text[at], or 0 when none starts there.
std::size_t well_formed_length(const std::string& text, std::size_t at) {
  const auto byte = [&](std::size_t index) { return static_cast<unsigned char>(text[index]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() - at < length || byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (std::size_t index = at + 2; index < at + length; ++index) {
    if (byte(index) < 0x80 || byte(index) > 0xBF) return 0;
  }
  return length;
}

bool is_valid_utf8(const std::string& text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = well_formed_length(text, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

// The width the formatter gives a text: code points when it is valid UTF-8,
// else bytes.
std::size_t width_of(const std::string& text) {
  if (!is_valid_utf8(text)) return text.size();
  return columns(text, 0, text.size());
}

// Whether `at` falls strictly inside a well-formed UTF-8 sequence of `text`.
bool inside_a_sequence(const std::string& text, std::size_t at) {
  for (std::size_t back = 1; back <= 3 && back <= at; ++back) {
    if (well_formed_length(text, at - back) > back) return true;
  }
  return false;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      return lines;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

std::string print(const po::options_description& collection) {
  std::ostringstream out;
  out << collection;
  return out.str();
}

std::string caption_line(const std::string& caption) {
  return caption.empty() ? std::string() : caption + ":\n";
}

// Prints `paragraph` (one line of a help text) alone as the help of an
// option of `kind` named `name`, and checks that it is wrapped exactly.
void check_paragraph(unsigned kind, const std::string& name, const std::string& paragraph,
                     unsigned length) {
  if ((kind & 7u) == 6) return;  // that kind has no help text
  po::options_description alone(length);
  add_option(alone, kind, name, paragraph);
  std::string printed;
  const bool two_tabs = std::count(paragraph.begin(), paragraph.end(), '\t') > 1;
  check(documented_outcome([&] { printed = print(alone); }) != two_tabs,
        "a paragraph fails to print exactly when it holds two tabs");
  std::string text = paragraph;  // as the formatter wraps it: without its tab
  const std::size_t tab = text.find('\t');
  if (tab != std::string::npos) text.erase(tab, 1);
  const std::string names = name_column_text(*alone.options().front());
  if (two_tabs || text.empty() || names.find('\n') != std::string::npos) return;

  const bool code_points = is_valid_utf8(text);
  const auto view_width = [&](const std::string& piece) {
    return code_points ? columns(piece, 0, piece.size()) : piece.size();
  };
  const std::size_t name_width = std::max<std::size_t>(23, width_of(names)) + 1;
  const std::size_t reduced = reduced_line_length(length);
  check(!printed.empty() && printed.back() == '\n', "an option's lines end with a newline");
  const std::vector<std::string> lines = lines_of(printed.substr(0, printed.size() - 1));
  const std::string first_start = names + std::string(name_width - width_of(names), ' ');
  check(lines.front().compare(0, first_start.size(), first_start) == 0,
        "the text starts at the name column width");
  if (name_width >= reduced) {
    check(lines.size() == 1 && lines.front() == first_start + text,
          "without room for a description nothing is wrapped");
    return;
  }
  const std::size_t description_width = reduced - name_width;
  const std::size_t tab_position =
      tab == std::string::npos ? tab : view_width(paragraph.substr(0, tab));
  const std::size_t indent = name_width + (tab_position < description_width ? tab_position : 0);
  const bool fills = code_points && text.find(' ') == std::string::npos && tab == std::string::npos;

  std::size_t position = 0;  // where the next piece starts in `text`
  for (std::size_t index = 0; index < lines.size(); ++index) {
    const std::size_t start = index == 0 ? first_start.size() : indent;
    check(index == 0 || lines[index].compare(0, indent, std::string(indent, ' ')) == 0,
          "a continuation line starts with the indent");
    const std::string piece = lines[index].substr(start);
    if (index > 0 && text.compare(position, piece.size(), piece) != 0 && text[position] == ' ' &&
        position + 1 < text.size() && text[position + 1] != ' ') {
      ++position;  // the one space a continuation line drops
    }
    check(text.compare(position, piece.size(), piece) == 0,
          "the lines are the paragraph cut into pieces");
    position += piece.size();
    check(index + 1 == lines.size() || !inside_a_sequence(text, position),
          "no line ends inside a well-formed UTF-8 sequence");
    const std::size_t width = (index == 0 ? name_width : indent) + view_width(piece);
    // A line with room for less than one sequence holds that one sequence.
    check(width <= reduced || (!code_points && well_formed_length(piece, 0) == piece.size()),
          "no line is wider than the reduced line length");
    check(!fills || index + 1 == lines.size() || width == reduced,
          "valid UTF-8 without blanks fills every line but the last");
  }
  check(position == text.size(), "the pieces hold the whole paragraph");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  argvane_fuzz::byte_reader input(data, size);
  const unsigned flags = input.byte();
  const bool with_group = (flags & 1u) != 0;
  const unsigned main_length = line_length(input);
  const unsigned group_length = line_length(input);
  const std::string main_caption = (flags & 2u) != 0 ? input.text() : std::string();
  const std::string group_caption = input.text();

  po::options_description main_collection(main_caption, main_length);
  po::options_description group(group_caption, group_length);
  std::vector<const po::option_description*> main_own;
  for (int count = 0; count < 12 && !input.at_end(); ++count) {
    const unsigned kind = input.byte();
    const std::string name = input.text();
    const std::string help = input.text();
    po::options_description& target = with_group && (kind & 0x80u) != 0 ? group : main_collection;
    add_option(target, kind, name, help);
    if (&target == &main_collection) main_own.push_back(target.options().back().get());
    const unsigned length = &target == &main_collection ? main_length : group_length;
    for (const std::string& paragraph : lines_of(help)) {
      check_paragraph(kind, name, paragraph, length);
    }
  }
  if (with_group) main_collection.add(group);

  std::string printed;
  if (!documented_outcome([&] { printed = print(main_collection); })) return 0;

  const std::string prefix = caption_line(main_caption);
  check(printed.compare(0, prefix.size(), prefix) == 0, "output starts with the caption");
  std::string suffix;
  if (with_group) {
    suffix = "\n" + print(group);
    check(printed.size() >= prefix.size() + suffix.size() &&
              printed.compare(printed.size() - suffix.size(), suffix.size(), suffix) == 0,
          "the group's section is the group's own print");
    const std::string group_caption_line = caption_line(group_caption);
    const std::string group_section = suffix.substr(1 + group_caption_line.size());
    check_line_lengths(group_section, name_column_width(group), reduced_line_length(group_length));
    std::vector<const po::option_description*> group_own;
    for (const auto& option : group.options()) group_own.push_back(option.get());
    check(without_blanks(group_section) == expected_text(group_own),
          "the group's section keeps every character");
  }
  const std::string own_section =
      printed.substr(prefix.size(), printed.size() - prefix.size() - suffix.size());
  check_line_lengths(own_section, name_column_width(main_collection),
                     reduced_line_length(main_length));
  check(without_blanks(own_section) == expected_text(main_own),
        "the main section keeps every character");
  return 0;
}
