// Measuring UTF-8 text: sequence lengths, character starts and column
// counts, for wrapping help text and for spelling characters in roff.
#include "text/utf8_text.hpp"

#include <cstdint>
#include <cstring>

namespace zorvat::argvane::detail {

std::size_t utf8_sequence_length(std::string_view text) {
  if (text.empty()) return 0;
  const auto byte = [&text](std::size_t at) { return static_cast<unsigned char>(text[at]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80;  // the range of the byte after the lead
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    low = lead == 0xE0 ? 0xA0 : 0x80;
    high = lead == 0xED ? 0x9F : 0xBF;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    low = lead == 0xF0 ? 0x90 : 0x80;
    high = lead == 0xF4 ? 0x8F : 0xBF;
  } else {
    return 0;
  }
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t at = 2; at < length; ++at) {
    if (byte(at) < 0x80 || byte(at) > 0xBF) return 0;
  }
  return length;
}

// Eight bytes at a time, as help texts are mostly ASCII paragraphs.
bool is_ascii(std::string_view text) {
  const auto word_at = [&text](std::size_t at) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + at, sizeof word);
    return word;
  };
  std::uint64_t all_bits = 0;
  if (text.size() >= 8) {
    for (std::size_t at = 0; at + 8 <= text.size(); at += 8) all_bits |= word_at(at);
    all_bits |= word_at(text.size() - 8);
  } else {
    for (const char character : text) all_bits |= static_cast<unsigned char>(character);
  }
  return (all_bits & 0x8080808080808080u) == 0;
}

std::vector<std::size_t> character_starts(std::string_view text) {
  std::vector<std::size_t> starts;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = utf8_sequence_length(text.substr(at));
    if (length == 0) return {};
    starts.push_back(at);
    at += length;
  }
  starts.push_back(text.size());
  return starts;
}

std::size_t column_count(std::string_view text) {
  if (is_ascii(text)) return text.size();
  const std::vector<std::size_t> starts = character_starts(text);
  return starts.empty() ? text.size() : starts.size() - 1;
}

}  // namespace zorvat::argvane::detail
