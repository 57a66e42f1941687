// What a TOML document goes through before toml++ reads it, and the line
// texts and numbers of the errors about a document.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "zorvat/argvane/origin.hpp"

namespace zorvat::argvane::detail {

/// A line number of toml++ (from 1, in 32 bits) as an origin holds it.
int line_number(std::uint32_t line);

/// Line `number` (1-based) of `text`, without its line break, a leading
/// byte-order mark and the blanks around it; empty past the end.
std::string line_text(std::string_view text, std::uint32_t number);

/// A document as toml++ is to read it: the text, and the plane of the stand-ins
/// in it (0 for none).
struct shielded_document {
  std::string text;
  char32_t plane = 0;
};

/// The document `text` as toml++ can read it safely. toml++ (3.3) asks of
/// code points whether they are blanks with a table that has no answer for
/// U+00A1 to U+0499, U+2C5E to U+3057 (but U+3000) and U+FB26 to U+FEFE
/// (undefined behaviour; an assertion in builds with assertions): each of
/// those is replaced by its stand-in, the code point plus a plane (15 or
/// 16) whose private use code points the text does not hold. toml++ then
/// reads the same strings, with the stand-ins, which unshielded() gives
/// back, and the same lines, and refuses what it refused. Throws
/// invalid_syntax "key with more than 64 parts" for a key toml++ would nest
/// by recursion, "expected a key in a table header" for a header toml++
/// asserts to begin with a key (an abort in builds with assertions), and
/// "unexpected character" when both planes are in use; each with its line
/// and the origin config_file(source, line).
shielded_document shield_toml_document(std::string_view text,
                                       const value_origin::shared_name& source);

/// `text` (a string, a key or a message of the document toml++ read) with
/// the code points that the stand-ins of `plane` stand for.
std::string unshielded(std::string text, char32_t plane);

}  // namespace zorvat::argvane::detail
