// The text conversions: one buffered loop that drives any wide/narrow facet
// over a whole string, and the UTF-8 and local-encoding functions built on it.
#include "zorvat/argvane/convert.hpp"

#include <cstddef>
#include <cwchar>
#include <new>
#include <stdexcept>

#include "zorvat/argvane/detail/utf8_codecvt_facet.hpp"

namespace zorvat {
namespace {

using wide_narrow_facet = std::codecvt<wchar_t, char, std::mbstate_t>;

// The one facet behind to_utf8 and from_utf8. It holds no state, so every
// thread may use it at once without locking. It is built on first use, so
// that a program's own static objects may convert before main, and it is
// never destroyed, so that their destructors may convert at exit too; it
// owns no resource that would need releasing.
const argvane::detail::utf8_codecvt_facet& utf8_facet() {
  alignas(argvane::detail::utf8_codecvt_facet) static unsigned char
      storage[sizeof(argvane::detail::utf8_codecvt_facet)];
  static const argvane::detail::utf8_codecvt_facet* const facet =
      new (storage) argvane::detail::utf8_codecvt_facet(0);
  return *facet;
}

// Output characters produced per pass of the conversion loop.
constexpr std::size_t pass_buffer_size = 32;

[[noreturn]] void throw_conversion_failure() {
  throw std::logic_error("character conversion failed");
}

}  // namespace

namespace detail {

// Converts `text` in passes of at most pass_buffer_size output characters.
// `step` has the shape of the facet's in/out members. One conversion state
// carries over from pass to pass. A pass that fails, or that produces nothing
// (as the facet does for a character cut short at the end of the input),
// throws; otherwise each pass resumes where the previous one stopped, so a
// character that did not fit is converted whole by the next pass. The loop
// ends only when every input character is consumed, and the state must then
// be the initial one: a standard facet reports success for a character cut
// short at the end and keeps its first bytes in the state.
template <class To, class From, class Step>
std::basic_string<To> convert(const std::basic_string<From>& text, Step step) {
  std::basic_string<To> result;
  if (text.empty()) return result;
  std::mbstate_t state{};
  const From* from = text.data();
  const From* const end = from + text.size();
  while (from != end) {
    To buffer[pass_buffer_size];
    const From* from_next = from;
    To* to_next = buffer;
    const std::codecvt_base::result status =
        step(state, from, end, from_next, buffer, buffer + pass_buffer_size, to_next);
    if (status == std::codecvt_base::error || to_next == buffer) throw_conversion_failure();
    result.append(buffer, to_next);
    from = from_next;
  }
  if (!std::mbsinit(&state)) throw_conversion_failure();
  return result;
}

}  // namespace detail

std::string to_8_bit(const std::wstring& text, const wide_narrow_facet& facet) {
  return detail::convert<char>(
      text, [&facet](std::mbstate_t& state, const wchar_t* from, const wchar_t* from_end,
                     const wchar_t*& from_next, char* to, char* to_end, char*& to_next) {
        return facet.out(state, from, from_end, from_next, to, to_end, to_next);
      });
}

std::wstring from_8_bit(const std::string& text, const wide_narrow_facet& facet) {
  return detail::convert<wchar_t>(
      text, [&facet](std::mbstate_t& state, const char* from, const char* from_end,
                     const char*& from_next, wchar_t* to, wchar_t* to_end, wchar_t*& to_next) {
        return facet.in(state, from, from_end, from_next, to, to_end, to_next);
      });
}

std::string to_utf8(const std::wstring& text) { return to_8_bit(text, utf8_facet()); }

std::wstring from_utf8(const std::string& text) { return from_8_bit(text, utf8_facet()); }

// The locale is held for the whole call: the facet lives only as long as a
// locale refers to it.
std::string to_local_8_bit(const std::wstring& text) {
  const std::locale current;
  return to_8_bit(text, std::use_facet<wide_narrow_facet>(current));
}

std::wstring from_local_8_bit(const std::string& text) {
  const std::locale current;
  return from_8_bit(text, std::use_facet<wide_narrow_facet>(current));
}

namespace argvane {

std::string to_internal(const std::string& text) { return text; }

std::string to_internal(const std::wstring& text) { return to_utf8(text); }

}  // namespace argvane
}  // namespace zorvat
