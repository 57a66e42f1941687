// Measuring text that is meant to be UTF-8 (private to the library): where
// a well-formed sequence ends, where the characters of a text start, and
// how many columns a text takes. Help wraps and aligns with these; the
// manual page writer spells characters with them. Defined in
// text/utf8_text.cpp.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace zorvat::argvane::detail {

// The length of the well-formed UTF-8 sequence that starts `text` (RFC 3629:
// shortest form, no surrogates, at most U+10FFFF), or 0 when none does (an
// empty text included).
std::size_t utf8_sequence_length(std::string_view text);

// Whether every byte of `text` is ASCII.
bool is_ascii(std::string_view text);

// The byte offsets of the characters of `text` and then its end, when the
// text is valid UTF-8; empty otherwise.
std::vector<std::size_t> character_starts(std::string_view text);

// The width of `text` in columns: its code points when it is valid UTF-8,
// else its bytes.
std::size_t column_count(std::string_view text);

}  // namespace zorvat::argvane::detail
