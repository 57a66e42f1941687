// The checks a TOML document passes before toml++ reads it, and the line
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

/// The text toml++ is to read for the document `text`: refuses what toml++
/// cannot read safely, a key of more than 64 parts (invalid_syntax "key with
/// more than 64 parts"), which toml++ would nest by recursion, and a code
/// point toml++ cannot tell a blank from where it asks and no document may
/// hold it (invalid_syntax "unexpected character U+XXXX"), each error with
/// its line and the origin config_file(source, line); writes such a code
/// point as its escape where a document may hold it (after the line breaks
/// a backslash in a multi-line basic string takes away). Lines stay where
/// they are.
std::string screen_toml_document(std::string_view text, const value_origin::shared_name& source);

}  // namespace zorvat::argvane::detail
