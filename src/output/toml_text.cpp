// The texts of a TOML document that write_toml writes: UTF-8 checked,
// basic strings and keys quoted and escaped, comments made safe.
#include "output/toml_text.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zorvat::argvane {
namespace {

// The length of the UTF-8 sequence at text[at] (a Unicode scalar value in
// its shortest form, which is all a TOML document may hold), or 0 when there
// is none.
std::size_t sequence_length(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  std::uint32_t value = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07u;
  } else {
    return 0;
  }
  if (text.size() - at < length) return 0;
  for (std::size_t index = 1; index < length; ++index) {
    const auto byte = static_cast<unsigned char>(text[at + index]);
    if ((byte & 0xC0u) != 0x80u) return 0;
    value = (value << 6) | (byte & 0x3Fu);
  }
  constexpr std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
  if (value < smallest[length] || surrogate || value > 0x10FFFF) return 0;
  return length;
}

bool is_control(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

void append_hex(std::string& text, const char* introducer, unsigned char byte, int digits) {
  constexpr std::string_view hex_digits = "0123456789ABCDEF";
  text += introducer;
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
    text += hex_digits[(byte >> static_cast<unsigned>(shift)) & 0xFu];
  }
}

bool is_bare_key(std::string_view key) {
  return !key.empty() && std::all_of(key.begin(), key.end(), [](char character) {
    return (character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z') ||
           (character >= '0' && character <= '9') || character == '_' || character == '-';
  });
}

}  // namespace

bool detail::is_utf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = sequence_length(text, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

// A comment holds no line break, no other control character but the tab,
// and nothing that is not UTF-8: each is written as an escape ("\n", "\r",
// "\x01").
std::string detail::toml_comment(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    const std::size_t length = sequence_length(text, at);
    if (byte == '\n') {
      result += "\\n";
    } else if (byte == '\r') {
      result += "\\r";
    } else if (length == 0 || (is_control(byte) && byte != '\t')) {
      append_hex(result, "\\x", byte, 2);
    } else {
      result.append(text, at, length);
      at += length;
      continue;
    }
    ++at;
  }
  return result;
}

// A TOML basic string; `text` is UTF-8.
void detail::append_toml_string(std::string& out, std::string_view text) {
  out += '"';
  for (const char character : text) {
    switch (character) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (is_control(static_cast<unsigned char>(character))) {
          append_hex(out, "\\u", static_cast<unsigned char>(character), 4);
        } else {
          out += character;
        }
    }
  }
  out += '"';
}

void detail::append_toml_key(std::string& out, std::string_view key) {
  if (is_bare_key(key)) {
    out += key;
  } else {
    append_toml_string(out, key);
  }
}

// "a.b c.d" -> a."b c".d: every part of a dotted path as a key.
void detail::append_toml_path(std::string& out, std::string_view path) {
  for (std::size_t start = 0;;) {
    const std::size_t dot = path.find('.', start);
    append_toml_key(out, path.substr(start, dot - start));
    if (dot == std::string_view::npos) return;
    out += '.';
    start = dot + 1;
  }
}

}  // namespace zorvat::argvane
