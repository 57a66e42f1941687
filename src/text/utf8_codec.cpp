// The UTF-8 code conversion facet: lead-byte classification and the two
// conversion directions, each working in place on the caller's buffers.
#include "zorvat/argvane/detail/utf8_codecvt_facet.hpp"

#include <cstdint>

namespace zorvat::argvane::detail {
namespace {

// The bits a lead byte carries to mark a sequence, indexed by the number of
// continuation bytes that follow it. Encoding and decoding share this table.
constexpr std::uint32_t lead_byte_markers[] = {0x00, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};

// The smallest value that needs a given number of continuation bytes; a
// smaller one written with that many is an overlong form, which no valid
// UTF-8 text contains and the decoder rejects.
constexpr std::uint32_t smallest_values[] = {0x00, 0x80, 0x800, 0x10000, 0x200000, 0x4000000};

// Each continuation byte is 10xxxxxx: six payload bits.
constexpr unsigned payload_bits_per_continuation = 6;
constexpr std::uint32_t continuation_marker = 0x80;
constexpr std::uint32_t continuation_payload_mask = 0x3F;

bool is_continuation_byte(unsigned char byte) { return byte >= 0x80 && byte <= 0xBF; }

bool can_start_character(unsigned char byte) {
  return !is_continuation_byte(byte) && byte != 0xFE && byte != 0xFF;
}

enum class decode_status { complete, invalid, incomplete };

// Reads the continuation bytes of one character from [cursor, end) into
// `value`. On return `cursor` is past the last byte read, or at the offending
// byte when one is not a continuation byte.
decode_status read_continuation_bytes(const char*& cursor, const char* end, unsigned expected,
                                      std::uint32_t& value) {
  for (unsigned read = 0; read < expected; ++read, ++cursor) {
    if (cursor == end) return decode_status::incomplete;
    const auto byte = static_cast<unsigned char>(*cursor);
    if (!is_continuation_byte(byte)) return decode_status::invalid;
    value = (value << payload_bits_per_continuation) | (byte - continuation_marker);
  }
  return decode_status::complete;
}

bool is_shortest_form(std::uint32_t value, unsigned continuation_count) {
  return value >= smallest_values[continuation_count];
}

// The value carried by the complete sequence at `lead` with a lead byte that
// can start a character, reading only the payload bits of the bytes after it.
std::uint32_t payload_of(const char* lead, unsigned continuation_count) {
  std::uint32_t value = static_cast<unsigned char>(*lead) - lead_byte_markers[continuation_count];
  for (unsigned index = 1; index <= continuation_count; ++index) {
    const auto byte = static_cast<unsigned char>(lead[index]);
    value = (value << payload_bits_per_continuation) | (byte & continuation_payload_mask);
  }
  return value;
}

char to_byte(std::uint32_t bits) { return static_cast<char>(static_cast<unsigned char>(bits)); }

// The largest value a UTF-8 form (of up to six bytes) can carry; a wide
// character above it, a negative one as a signed wchar_t, has no form.
constexpr std::uint32_t largest_encodable_value = 0x7FFFFFFF;

bool has_utf8_form(wchar_t character) {
  return static_cast<std::uint32_t>(character) <= largest_encodable_value;
}

}  // namespace

utf8_codecvt_facet::utf8_codecvt_facet(std::size_t references)
    : std::codecvt<wchar_t, char, std::mbstate_t>(references) {}

utf8_codecvt_facet::~utf8_codecvt_facet() = default;

unsigned utf8_codecvt_facet::get_octet_count(unsigned char lead_byte) {
  if (lead_byte <= 0x7F) return 1;
  if (lead_byte >= 0xC0 && lead_byte <= 0xDF) return 2;
  if (lead_byte >= 0xE0 && lead_byte <= 0xEF) return 3;
  if (lead_byte >= 0xF0 && lead_byte <= 0xF7) return 4;
  if (lead_byte >= 0xF8 && lead_byte <= 0xFB) return 5;
  return 6;
}

// Bands by the signed value. Negative values fall in the first band; they
// have no UTF-8 form, and do_out rejects them before asking.
template <>
unsigned utf8_codecvt_facet::get_cont_octet_out_count_impl<4>(wchar_t character) const {
  // A wide character, not a signed char: its sign tells a value without a form.
  // NOLINTNEXTLINE(bugprone-signed-char-misuse)
  const auto value = static_cast<std::int32_t>(character);
  if (value <= 0x7F) return 0;
  if (value <= 0x7FF) return 1;
  if (value <= 0xFFFF) return 2;
  if (value <= 0x1FFFFF) return 3;
  if (value <= 0x3FFFFFF) return 4;
  return 5;
}

unsigned utf8_codecvt_facet::get_cont_octet_out_count(wchar_t character) const {
  return get_cont_octet_out_count_impl<sizeof(wchar_t)>(character);
}

// A character that does not fit whole into the output is not consumed: the
// bytes already written for it are abandoned and the result is partial, so
// the caller can retry it with a fresh buffer. A character without a UTF-8
// form stops the conversion with from_next at it: nothing of it is written.
std::codecvt_base::result utf8_codecvt_facet::do_out(state_type&, const intern_type* from,
                                                     const intern_type* from_end,
                                                     const intern_type*& from_next, extern_type* to,
                                                     extern_type* to_end,
                                                     extern_type*& to_next) const {
  while (from != from_end && to != to_end) {
    if (!has_utf8_form(*from)) {
      from_next = from;
      to_next = to;
      return error;
    }
    const unsigned continuation_count = get_cont_octet_out_count(*from);
    // A wide character, not a signed char, known here to be at most 0x7FFFFFFF.
    // NOLINTNEXTLINE(bugprone-signed-char-misuse)
    const auto bits = static_cast<std::uint32_t>(*from);
    extern_type* const first_byte = to;
    *to++ = to_byte(lead_byte_markers[continuation_count] +
                    (bits >> (payload_bits_per_continuation * continuation_count)));
    unsigned remaining = continuation_count;
    for (; remaining > 0 && to != to_end; --remaining) {
      const unsigned shift = payload_bits_per_continuation * (remaining - 1);
      *to++ = to_byte(continuation_marker + ((bits >> shift) & continuation_payload_mask));
    }
    if (remaining > 0) {
      from_next = from;
      to_next = first_byte;
      return partial;
    }
    ++from;
  }
  from_next = from;
  to_next = to;
  return from == from_end ? ok : partial;
}

std::codecvt_base::result utf8_codecvt_facet::do_unshift(state_type&, extern_type* to, extern_type*,
                                                         extern_type*& to_next) const {
  to_next = to;
  return ok;
}

// An invalid byte stops the conversion with from_next at that byte, an
// overlong form with from_next at its lead byte; a sequence cut short by the
// end of the input is left unconsumed (partial).
std::codecvt_base::result utf8_codecvt_facet::do_in(state_type&, const extern_type* from,
                                                    const extern_type* from_end,
                                                    const extern_type*& from_next, intern_type* to,
                                                    intern_type* to_end,
                                                    intern_type*& to_next) const {
  while (from != from_end && to != to_end) {
    const auto lead_byte = static_cast<unsigned char>(*from);
    if (!can_start_character(lead_byte)) {
      from_next = from;
      to_next = to;
      return error;
    }
    const unsigned continuation_count = get_octet_count(lead_byte) - 1;
    std::uint32_t value = lead_byte - lead_byte_markers[continuation_count];
    const extern_type* cursor = from + 1;
    const decode_status status =
        read_continuation_bytes(cursor, from_end, continuation_count, value);
    if (status == decode_status::invalid) {
      from_next = cursor;
      to_next = to;
      return error;
    }
    if (status == decode_status::incomplete) {
      from_next = from;
      to_next = to;
      return partial;
    }
    if (!is_shortest_form(value, continuation_count)) {
      from_next = from;
      to_next = to;
      return error;
    }
    *to++ = static_cast<intern_type>(value);
    from = cursor;
  }
  from_next = from;
  to_next = to;
  return from == from_end ? ok : partial;
}

int utf8_codecvt_facet::do_encoding() const noexcept { return 0; }

bool utf8_codecvt_facet::do_always_noconv() const noexcept { return false; }

// Lead bytes decide the step; a last character that would reach past the
// end is not counted, and counting stops before an overlong form, which
// do_in rejects. The comparison uses the remaining length, so no pointer is
// ever formed beyond from_end.
int utf8_codecvt_facet::do_length(state_type&, const extern_type* from, const extern_type* from_end,
                                  std::size_t max) const {
  const extern_type* walk = from;
  for (std::size_t characters = 0; walk != from_end && characters < max; ++characters) {
    const auto lead_byte = static_cast<unsigned char>(*walk);
    const unsigned octet_count = get_octet_count(lead_byte);
    if (octet_count > static_cast<std::size_t>(from_end - walk)) break;
    if (can_start_character(lead_byte) &&
        !is_shortest_form(payload_of(walk, octet_count - 1), octet_count - 1))
      break;
    walk += octet_count;
  }
  return static_cast<int>(walk - from);
}

int utf8_codecvt_facet::do_max_length() const noexcept { return 6; }

}  // namespace zorvat::argvane::detail
