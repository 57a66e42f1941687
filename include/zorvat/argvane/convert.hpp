/// \file
/// Text conversions between wide strings, UTF-8 and the local 8-bit encoding.
/// Every function returns a new string and throws std::logic_error
/// "character conversion failed" for input it cannot convert.
#pragma once

#include <cwchar>
#include <locale>
#include <string>

#include "zorvat/argvane/export.hpp"

namespace zorvat {

///@{
/// Wide to narrow and back through any wide/narrow conversion facet. Throws
/// when the facet reports an error, when a pass converts nothing, and when the
/// conversion ends in a non-initial state (a standard facet keeps the bytes of
/// a character cut short at the end there and reports success).
ARGVANE_API std::string to_8_bit(const std::wstring& text,
                                 const std::codecvt<wchar_t, char, std::mbstate_t>& facet);
ARGVANE_API std::wstring from_8_bit(const std::string& text,
                                    const std::codecvt<wchar_t, char, std::mbstate_t>& facet);
///@}

///@{
/// Wide to UTF-8 and back. Every wide value from 0 to 0x7FFFFFFF has a form
/// (up to six bytes); encoding throws for a value above 0x7FFFFFFF (negative
/// as a signed wchar_t) instead of shortening it. Decoding rejects stray
/// continuation bytes, 0xFE, 0xFF, a sequence cut short and an overlong form
/// (one longer than its value needs, such as 0xC0 0x80 for NUL).
ARGVANE_API std::string to_utf8(const std::wstring& text);
ARGVANE_API std::wstring from_utf8(const std::string& text);
///@}

///@{
/// Wide to the encoding of the current global locale and back; throws
/// std::bad_cast when that locale has no wide/narrow facet.
ARGVANE_API std::string to_local_8_bit(const std::wstring& text);
ARGVANE_API std::wstring from_local_8_bit(const std::string& text);
///@}

namespace argvane {

///@{
/// The library's internal form of text: narrow text unchanged, wide text as UTF-8.
ARGVANE_API std::string to_internal(const std::string& text);
ARGVANE_API std::string to_internal(const std::wstring& text);
///@}

}  // namespace argvane
}  // namespace zorvat
