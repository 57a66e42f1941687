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

// toml++ tells whether a code point is a blank by a table that holds no
// answer for some of them: asking about one of these reaches undefined
// behaviour (an assertion in builds with assertions). It asks outside
// strings and comments, where no TOML document may hold such a code point,
// and in a multi-line basic string after a backslash, and after the blanks
// and line breaks that a backslash at the end of a line takes away.
bool unclassifiable(char32_t code) {
  return (code >= 0xA1 && code <= 0x499) || (code >= 0x2C5E && code <= 0x3057 && code != 0x3000) ||
         (code >= 0xFB26 && code <= 0xFEFE);
}

// The code points other than space and tab that toml++ takes for blanks.
bool wide_blank(char32_t code) {
  return code == 0xA0 || code == 0x1680 || code == 0x180E || (code >= 0x2000 && code <= 0x200B) ||
         code == 0x202F || code == 0x205F || code == 0x2060 || code == 0x3000 || code == 0xFEFF;
}

// The code point of the two- or three-byte UTF-8 sequence at text[at] (the
// only lengths of those code points), else 0; toml++ reports a sequence
// that is not UTF-8.
char32_t code_point_at(std::string_view text, std::size_t at) {
  const auto byte = [text](std::size_t index) -> char32_t {
    return index < text.size() ? static_cast<unsigned char>(text[index]) : 0;
  };
  const auto continues = [&byte](std::size_t index) { return (byte(index) & 0xC0) == 0x80; };
  const char32_t first = byte(at);
  if (first >= 0xC2 && first <= 0xDF && continues(at + 1)) {
    return ((first & 0x1F) << 6) | (byte(at + 1) & 0x3F);
  }
  if (first >= 0xE0 && first <= 0xEF && continues(at + 1) && continues(at + 2)) {
    const char32_t code =
        ((first & 0x0F) << 12) | ((byte(at + 1) & 0x3F) << 6) | (byte(at + 2) & 0x3F);
    return code >= 0x800 ? code : 0;
  }
  return 0;
}

std::size_t length_of(char32_t code) { return code < 0x800 ? 2 : 3; }

std::string hexadecimal(char32_t code) {
  constexpr char digits[] = "0123456789ABCDEF";
  std::string text;
  for (int shift = 12; shift >= 0; shift -= 4) text += digits[(code >> shift) & 0xF];
  return text;
}

[[noreturn]] void refuse(std::string_view text, std::uint32_t line, const std::string& problem,
                         const value_origin::shared_name& source) {
  invalid_syntax failure(line_text(text, line), problem);
  failure.set_origin(value_origin::config_file(source, line_number(line)));
  throw failure;
}

// Reads a document for the screen: where it stands, on which line, and the
// text handed to toml++ (the document with some code points as escapes).
class document_screen {
 public:
  document_screen(std::string_view document, const value_origin::shared_name& name)
      : text(document), source(name) {}

  std::string run();

 private:
  void refuse_character(char32_t code) const {
    refuse(text, line, "unexpected character U+" + hexadecimal(code), source);
  }
  void screen_string(std::size_t end);
  std::size_t after_escape(std::size_t end);

  std::string_view text;
  const value_origin::shared_name& source;
  std::size_t at = 0;
  std::uint32_t line = 1;
  std::string readable;
  std::size_t copied = 0;  // text[0, copied) is in `readable`
};

// In a multi-line basic string, text[at] being a backslash: refuses a code
// point toml++ cannot classify as the escaped character, or after the blanks
// of a backslash at the end of a line; writes one that follows the blanks
// and line breaks such a backslash takes away as its escape, which toml++
// reads as the same character without asking. Returns where the string
// goes on.
std::size_t document_screen::after_escape(std::size_t end) {
  std::size_t next = at + 1;
  while (next < end && (text[next] == ' ' || text[next] == '\t')) ++next;
  char32_t code = code_point_at(text, next);
  if (unclassifiable(code)) refuse_character(code);
  if (next == at + 1 && text[next] != '\n' && text[next] != '\r') return next + 1;
  while (next < end) {
    code = code_point_at(text, next);
    if (text[next] == '\n') ++line;
    if (text[next] == ' ' || text[next] == '\t' || text[next] == '\n' || text[next] == '\r') {
      ++next;
    } else if (wide_blank(code)) {
      next += length_of(code);
    } else {
      break;
    }
  }
  if (unclassifiable(code)) {
    readable.append(text.substr(copied, next - copied));
    readable += "\\u" + hexadecimal(code);
    next += length_of(code);
    copied = next;
  }
  return next;
}

// The string text[at, end).
void document_screen::screen_string(std::size_t end) {
  const bool multi_line_basic = text.compare(at, 3, R"(""")") == 0;
  while (at < end) {
    if (text[at] == '\\' && multi_line_basic) {
      at = after_escape(end);
      continue;
    }
    if (text[at] == '\n') ++line;
    ++at;
  }
}

std::string document_screen::run() {
  int dots = 0;
  while (at < text.size()) {
    const char character = text[at];
    const bool continues_key = std::isalnum(static_cast<unsigned char>(character)) != 0 ||
                               character == '_' || character == '-' || character == ' ' ||
                               character == '\t';
    if (character == '"' || character == '\'') {
      screen_string(after_string(text, at));
      continue;
    }
    if (character == '#') {
      at = text.find('\n', at);
      if (at == std::string_view::npos) break;
      continue;
    }
    if (character == '.' && ++dots >= most_key_parts) {
      refuse(text, line, "key with more than 64 parts", source);
    }
    if (unclassifiable(code_point_at(text, at))) refuse_character(code_point_at(text, at));
    if (character == '\n') ++line;
    if (character != '.' && !continues_key) dots = 0;
    ++at;
  }
  readable.append(text.substr(copied));
  return readable;
}

}  // namespace

std::string screen_toml_document(std::string_view text, const value_origin::shared_name& source) {
  return document_screen(text, source).run();
}

}  // namespace zorvat::argvane::detail
