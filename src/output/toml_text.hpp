// The texts of a TOML document as write_toml writes them (private to the
// library): the UTF-8 test, basic strings, keys and dotted paths, and
// comment text.
#pragma once

#include <string>
#include <string_view>

namespace zorvat::argvane::detail {

// Whether `text` is UTF-8 that a TOML document may hold: Unicode scalar
// values in their shortest forms.
bool is_utf8(std::string_view text);

// A TOML basic string of `text` (UTF-8), quoted and escaped:
// a "b"\n -> "a \"b\"\n".
void append_toml_string(std::string& out, std::string_view text);

// A key: bare when it is letters, digits, "_" and "-" only, else quoted.
void append_toml_key(std::string& out, std::string_view key);

// Every part of a dotted path as a key: "a.b c.d" -> a."b c".d
void append_toml_path(std::string& out, std::string_view path);

// `text` made fit for a comment, which holds no line break, no other
// control character but the tab and nothing that is not UTF-8: each is
// written as an escape ("\n", "\r", "\x01").
std::string toml_comment(std::string_view text);

}  // namespace zorvat::argvane::detail
