// The checks a TOML document passes before toml++ reads it, for what
// toml++ cannot read safely, and the line texts and numbers that its errors
// and toml++'s name.
#include "parse/toml_screen.hpp"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "text/utf8_text.hpp"
#include "zorvat/argvane/errors.hpp"
#include "zorvat/argvane/origin.hpp"

namespace zorvat::argvane::detail {

int line_number(std::uint32_t line) {
  return static_cast<int>(std::min<std::uint32_t>(line, INT_MAX));
}

std::string line_text(std::string_view text, std::uint32_t number) {
  std::size_t start = 0;
  for (std::uint32_t line = 1; line < number && start != std::string_view::npos; ++line) {
    start = text.find('\n', start);
    if (start != std::string_view::npos) ++start;
  }
  if (start == std::string_view::npos) return std::string();
  std::string_view line = text.substr(start, text.find('\n', start) - start);
  constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
  if (start == 0 && line.substr(0, byte_order_mark.size()) == byte_order_mark) {
    line.remove_prefix(byte_order_mark.size());
  }
  constexpr std::string_view blanks = " \t\r";
  const std::size_t first = line.find_first_not_of(blanks);
  if (first == std::string_view::npos) return std::string();
  return std::string(line.substr(first, line.find_last_not_of(blanks) - first + 1));
}

namespace {

// toml++ builds and later walks the tables of a dotted key by recursion,
// one level per part, so that a key of a great many parts ("a.a.a...", in a
// few hundred kilobytes) would exhaust the stack. No key may have more parts
// than this; with toml++'s own bound on nested arrays and inline tables, a
// document is then at most some thousands of tables deep.
constexpr int most_key_parts = 64;

// The position after the string that starts at text[at] (a basic or literal
// string, on one line or on several), or the end of the text.
std::size_t after_string(std::string_view text, std::size_t at) {
  const char quote = text[at];
  const std::string_view delimiter = quote == '"' ? std::string_view(R"(""")") : "'''";
  const bool multi_line = text.compare(at, 3, delimiter) == 0;
  std::size_t position = at + (multi_line ? 3 : 1);
  for (; position < text.size(); ++position) {
    const char character = text[position];
    if (character == '\\' && quote == '"') {
      ++position;  // an escape: the next character is content
    } else if (character == '\n' && !multi_line) {
      return position;
    } else if (character == quote) {
      if (!multi_line) return position + 1;
      if (text.compare(position, 3, delimiter) == 0) {
        // Up to two more quotes still belong to the string.
        position += 3;
        for (int extra = 0; extra < 2 && position < text.size() && text[position] == quote;
             ++extra) {
          ++position;
        }
        return position;
      }
    }
  }
  return text.size();
}

[[noreturn]] void refuse(std::string_view text, std::uint32_t line, const std::string& problem,
                         const value_origin::shared_name& source) {
  invalid_syntax failure(line_text(text, line), problem);
  failure.set_origin(value_origin::config_file(source, line_number(line)));
  throw failure;
}

bool is_bare_key_character(char character) {
  return std::isalnum(static_cast<unsigned char>(character)) != 0 || character == '_' ||
         character == '-';
}

// Whether text[at], the '[' of a table header, is followed (after a second
// '[' and blanks) by what begins a key: toml++ asserts it (an abort in
// builds with assertions) instead of reporting it.
bool header_has_key(std::string_view text, std::size_t at) {
  ++at;
  if (at < text.size() && text[at] == '[') ++at;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  if (at == text.size()) return true;  // toml++ reports the end itself
  const char next = text[at];
  return is_bare_key_character(next) || next == '"' || next == '\'' || next == ']' || next == '[';
}

// Checks the keys, outside strings and comments: a key of more than
// most_key_parts parts (a run of bare key characters, quoted parts, blanks
// and "."; a float or a time is such a run with one ".") throws
// invalid_syntax "key with more than 64 parts", a table header without a
// key (a '[' at the start of a line outside arrays and inline tables)
// "expected a key in a table header"; each with the line and its origin.
class key_checker {
 public:
  key_checker(std::string_view document, const value_origin::shared_name& name)
      : text(document), source(name) {}

  void run() {
    constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
    if (text.substr(0, 3) == byte_order_mark) at = 3;
    while (at < text.size()) {
      const char character = text[at];
      if (character == '"' || character == '\'') {
        pass_string();
      } else if (character == '#') {
        at = text.find('\n', at);  // the line break is read next
      } else if (character == '[' && line_start && depth == 0) {
        pass_header();
      } else {
        read(character);
      }
    }
  }

 private:
  void pass_string() {
    const std::size_t end = after_string(text, at);
    line += static_cast<std::uint32_t>(std::count(text.begin() + at, text.begin() + end, '\n'));
    at = end;
    line_start = false;
  }

  // Past the '[' (or "[[") of a table header, which opens no array.
  void pass_header() {
    if (!header_has_key(text, at)) refuse(text, line, "expected a key in a table header", source);
    at += text.compare(at, 2, "[[") == 0 ? 2U : 1U;
    line_start = false;
  }

  void read(char character) {
    const bool continues_key =
        is_bare_key_character(character) || character == ' ' || character == '\t';
    if (character == '.' && ++dots >= most_key_parts) {
      refuse(text, line, "key with more than 64 parts", source);
    }
    if (character == '[' || character == '{') ++depth;
    if ((character == ']' || character == '}') && depth > 0) --depth;
    if (character == '\n') ++line;
    if (character != '.' && !continues_key) dots = 0;
    line_start = character == '\n' || (line_start && (character == ' ' || character == '\t'));
    ++at;
  }

  std::string_view text;
  const value_origin::shared_name& source;
  std::size_t at = 0;
  std::uint32_t line = 1;
  int dots = 0;
  int depth = 0;  // of the arrays and inline tables open
  bool line_start = true;
};

// toml++ tells whether a code point is a blank by a table that holds no
// answer for these: asking about one reaches undefined behaviour (an
// assertion in builds with assertions). It asks wherever a blank may stand,
// in scans of values that pass over quotes too, and after some escapes.
bool unclassifiable(char32_t code) {
  return (code >= 0xA1 && code <= 0x499) || (code >= 0x2C5E && code <= 0x3057 && code != 0x3000) ||
         (code >= 0xFB26 && code <= 0xFEFE);
}

// The planes whose private use code points stand in for them: code + plane.
constexpr char32_t stand_in_planes[] = {0xF0000, 0x100000};

// The code point of the well-formed UTF-8 sequence of `length` bytes at
// text[at].
char32_t decoded(std::string_view text, std::size_t at, std::size_t length) {
  const auto byte = [text](std::size_t index) -> char32_t {
    return static_cast<unsigned char>(text[index]);
  };
  if (length == 1) return byte(at);
  char32_t code = byte(at) & (0x7F >> length);
  for (std::size_t index = 1; index < length; ++index)
    code = (code << 6) | (byte(at + index) & 0x3F);
  return code;
}

void append_utf8(std::string& text, char32_t code) {
  if (code < 0x800) {
    text += static_cast<char>(0xC0 | (code >> 6));
  } else if (code < 0x10000) {
    text += static_cast<char>(0xE0 | (code >> 12));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (code >> 18));
    text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
  }
  text += static_cast<char>(0x80 | (code & 0x3F));
}

// Calls visit(at, length, code) for every well-formed UTF-8 sequence of
// more than one byte in `text`.
template <class Visitor>
void for_each_sequence(std::string_view text, Visitor&& visit) {
  for (std::size_t at = 0; at < text.size();) {
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      ++at;
      continue;
    }
    const std::size_t length = utf8_sequence_length(text.substr(at));
    if (length == 0) {
      ++at;
      continue;
    }
    visit(at, length, decoded(text, at, length));
    at += length;
  }
}

// Whether a code point of `plane` that stands in for another may already
// stand in `text`.
bool holds_stand_ins(std::string_view text, char32_t plane) {
  bool found = false;
  for_each_sequence(text, [&](std::size_t, std::size_t, char32_t code) {
    found = found || (code >= plane && unclassifiable(code - plane));
  });
  return found;
}

}  // namespace

shielded_document shield_toml_document(std::string_view text,
                                       const value_origin::shared_name& source) {
  key_checker(text, source).run();
  shielded_document shielded;
  std::size_t first_unclassifiable = std::string_view::npos;
  for_each_sequence(text, [&](std::size_t at, std::size_t, char32_t code) {
    if (unclassifiable(code) && first_unclassifiable == std::string_view::npos) {
      first_unclassifiable = at;
    }
  });
  if (first_unclassifiable == std::string_view::npos) {
    shielded.text = text;
    return shielded;
  }
  for (const char32_t plane : stand_in_planes) {
    if (!holds_stand_ins(text, plane)) {
      shielded.plane = plane;
      break;
    }
  }
  if (shielded.plane == 0) {
    // Code points of both planes that could stand in: no room for a stand-in.
    const auto line = static_cast<std::uint32_t>(
        std::count(text.begin(), text.begin() + static_cast<long>(first_unclassifiable), '\n') + 1);
    refuse(text, line, "unexpected character", source);
  }
  std::size_t copied = 0;
  for_each_sequence(text, [&](std::size_t at, std::size_t length, char32_t code) {
    if (!unclassifiable(code)) return;
    shielded.text.append(text.substr(copied, at - copied));
    append_utf8(shielded.text, code + shielded.plane);
    copied = at + length;
  });
  shielded.text.append(text.substr(copied));
  return shielded;
}

std::string unshielded(std::string text, char32_t plane) {
  if (plane == 0) return text;
  std::string restored;
  std::size_t copied = 0;
  for_each_sequence(text, [&](std::size_t at, std::size_t length, char32_t code) {
    if (code < plane || !unclassifiable(code - plane)) return;
    restored.append(text, copied, at - copied);
    append_utf8(restored, code - plane);
    copied = at + length;
  });
  if (copied == 0) return text;
  restored.append(text.substr(copied));
  return restored;
}

}  // namespace zorvat::argvane::detail
