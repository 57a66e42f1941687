// Fuzzes the UTF-8 conversions and the facet's in, out and length called
// directly with small buffers. The facet reads exactly sized heap copies of
// the input and writes exactly sized heap buffers, so AddressSanitizer sees
// any access past either end.
// Input layout:
//   byte 0    output buffer size for in and out (1 to 8 characters)
//   byte 1    `max` for length (0 to 255; 255 stands for "no limit")
//   the rest  the bytes to decode; the same bytes, four at a time
//             (little-endian), give the wide characters to encode
// Properties: from_utf8 agrees with a reference decoder, which rejects every
// non-shortest (overlong) form; in driven pass by pass fails exactly where
// from_utf8 fails and otherwise decodes as it does; to_utf8 fails exactly
// when a character lies beyond 0x7FFFFFFF (which has no UTF-8 form), and out
// driven pass by pass fails exactly at the first such character, having
// written what to_utf8 writes for the characters before it;
// from_utf8(to_utf8(w)) == w for every w whose characters lie in
// 0..0x7FFFFFFF; length counts whole characters up to max, never past the
// input, and stops before an overlong form.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_support.hpp"
#include "zorvat/argvane/convert.hpp"
#include "zorvat/argvane/detail/utf8_codecvt_facet.hpp"

using argvane_fuzz::check;
using argvane_fuzz::documented_outcome;
using facet_type = zorvat::argvane::detail::utf8_codecvt_facet;

namespace {

// Used directly, never installed into a locale.
const facet_type facet(1);

// The sequence length a lead byte announces, 0 for a byte that cannot start
// a character.
unsigned reference_sequence_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead < 0xC0) return 0;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  if (lead < 0xF8) return 4;
  if (lead < 0xFC) return 5;
  if (lead < 0xFE) return 6;
  return 0;
}

// The smallest value a sequence of `length` bytes may hold in its shortest
// form.
std::uint32_t shortest_form_minimum(unsigned length) {
  static const std::uint32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000, 0x200000, 0x4000000};
  return minimum[length];
}

// The value the `length` bytes at `bytes[index]` carry: the payload bits of
// the lead byte, then six bits of each byte after it (their top two bits are
// not looked at).
std::uint32_t carried_value(const std::string& bytes, std::size_t index, unsigned length) {
  const unsigned lead_payload_bits = length == 1 ? 7 : 7 - length;
  std::uint32_t value =
      static_cast<unsigned char>(bytes[index]) & ((std::uint32_t{1} << lead_payload_bits) - 1);
  for (unsigned offset = 1; offset < length; ++offset) {
    value = value << 6 | (static_cast<unsigned char>(bytes[index + offset]) & 0x3Fu);
  }
  return value;
}

// An independent decoder of the accepted forms: every shortest sequence the
// lead byte allows, surrogate values and values up to 0x7FFFFFFF included.
// Nothing for bytes that are not decodable, overlong forms included.
std::optional<std::wstring> reference_decode(const std::string& bytes) {
  std::wstring result;
  for (std::size_t index = 0; index < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[index]);
    const unsigned length = reference_sequence_length(lead);
    if (length == 0 || bytes.size() - index < length) return std::nullopt;
    for (unsigned offset = 1; offset < length; ++offset) {
      const auto continuation = static_cast<unsigned char>(bytes[index + offset]);
      if ((continuation & 0xC0) != 0x80) return std::nullopt;
    }
    const std::uint32_t value = carried_value(bytes, index, length);
    if (value < shortest_form_minimum(length)) return std::nullopt;
    result.push_back(static_cast<wchar_t>(value));
    index += length;
  }
  return result;
}

// What length returns: the end of the whole sequences up to `max`, each as
// long as its lead byte announces (six bytes for one that cannot start a
// character), stopping before one that reaches past the input and before one
// whose lead byte can start a character and whose value is in a
// non-shortest form.
std::size_t reference_length(const std::string& bytes, std::size_t max) {
  std::size_t walk = 0;
  for (std::size_t counted = 0; counted < max && walk < bytes.size(); ++counted) {
    const auto lead = static_cast<unsigned char>(bytes[walk]);
    const std::size_t step = facet_type::get_octet_count(lead);
    if (step > bytes.size() - walk) break;
    const unsigned length = reference_sequence_length(lead);
    if (length != 0 && carried_value(bytes, walk, length) < shortest_form_minimum(length)) break;
    walk += step;
  }
  return walk;
}

template <class Character>
std::unique_ptr<Character[]> heap_copy(const std::basic_string<Character>& text) {
  std::unique_ptr<Character[]> copy(new Character[text.size()]);
  text.copy(copy.get(), text.size());
  return copy;
}

// Drives `in` over the bytes with an output buffer of `room` characters, as
// a caller that resumes after every partial pass would. Returns the decoded
// text, or nothing when the facet reports an error or stops making progress
// (a sequence cut short at the end).
std::optional<std::wstring> decode_in_passes(const std::string& bytes, std::size_t room) {
  const std::unique_ptr<char[]> input = heap_copy(bytes);
  const std::unique_ptr<wchar_t[]> output(new wchar_t[room]);
  const char* from = input.get();
  const char* const from_end = from + bytes.size();
  std::wstring decoded;
  std::mbstate_t state{};
  while (from != from_end) {
    const char* from_next = nullptr;
    wchar_t* to_next = nullptr;
    const auto result =
        facet.in(state, from, from_end, from_next, output.get(), output.get() + room, to_next);
    check(from_next >= from && from_next <= from_end, "in: from_next within the input");
    check(to_next >= output.get() && to_next <= output.get() + room, "in: to_next within output");
    decoded.append(output.get(), to_next);
    if (result == std::codecvt_base::error) return std::nullopt;
    check(result != std::codecvt_base::noconv, "in never yields noconv");
    check(result != std::codecvt_base::ok || from_next == from_end, "in: ok only at the end");
    if (to_next == output.get()) return std::nullopt;
    from = from_next;
  }
  return decoded;
}

bool has_utf8_form(wchar_t character) {
  return static_cast<std::uint32_t>(character) <= 0x7FFFFFFF;
}

struct encoding_passes {
  std::string encoded;
  bool failed = false;       // out reported an error
  bool stopped = false;      // a character did not fit into the buffer
  std::size_t position = 0;  // where it failed or stopped: the character's index
};

encoding_passes encode_in_passes(const std::wstring& text, std::size_t room) {
  const std::unique_ptr<wchar_t[]> input = heap_copy(text);
  const std::unique_ptr<char[]> output(new char[room]);
  const wchar_t* from = input.get();
  const wchar_t* const from_end = from + text.size();
  encoding_passes passes;
  std::mbstate_t state{};
  while (from != from_end) {
    const wchar_t* from_next = nullptr;
    char* to_next = nullptr;
    const auto result =
        facet.out(state, from, from_end, from_next, output.get(), output.get() + room, to_next);
    check(result != std::codecvt_base::noconv, "out never yields noconv");
    check(from_next >= from && from_next <= from_end, "out: from_next within the input");
    check(to_next >= output.get() && to_next <= output.get() + room, "out: to_next within output");
    check(result != std::codecvt_base::ok || from_next == from_end, "out: ok only at the end");
    passes.encoded.append(output.get(), to_next);
    if (result == std::codecvt_base::error) {
      check(from_next != from_end, "out fails at a character");
      passes.failed = true;
      passes.position = static_cast<std::size_t>(from_next - input.get());
      return passes;
    }
    // A character longer than the buffer never fits; give up on it.
    if (from_next == from) {
      passes.stopped = true;
      passes.position = static_cast<std::size_t>(from - input.get());
      return passes;
    }
    from = from_next;
  }
  return passes;
}

std::wstring wide_characters(const std::string& bytes, std::uint32_t mask) {
  std::wstring text;
  for (std::size_t index = 0; index + 4 <= bytes.size(); index += 4) {
    std::uint32_t value = 0;
    for (std::size_t offset = 0; offset < 4; ++offset) {
      value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[index + offset]))
               << (8 * offset);
    }
    text.push_back(static_cast<wchar_t>(value & mask));
  }
  return text;
}

void check_decoding(const std::string& bytes, std::size_t room) {
  std::optional<std::wstring> decoded;
  documented_outcome([&] { decoded = zorvat::from_utf8(bytes); });
  check(decoded == reference_decode(bytes),
        "from_utf8 agrees with the reference decoder, overlong forms rejected");
  const std::optional<std::wstring> in_passes = decode_in_passes(bytes, room);
  check(in_passes.has_value() == decoded.has_value(), "in fails exactly where from_utf8 fails");
  if (decoded) {
    check(*in_passes == *decoded, "in, pass by pass, decodes as from_utf8 does");
    check(zorvat::from_utf8(zorvat::to_utf8(*decoded)) == *decoded, "decoded text round-trips");
  }
}

void check_encoding(const std::string& bytes, std::size_t room) {
  const std::wstring any_values = wide_characters(bytes, 0xFFFFFFFFu);
  std::optional<std::string> encoded;
  documented_outcome([&] { encoded = zorvat::to_utf8(any_values); });
  const std::size_t first_formless = static_cast<std::size_t>(
      std::find_if_not(any_values.begin(), any_values.end(), has_utf8_form) - any_values.begin());
  const bool every_form_exists = first_formless == any_values.size();
  check(encoded.has_value() == every_form_exists,
        "to_utf8 fails exactly when a character has no UTF-8 form");
  const encoding_passes passes = encode_in_passes(any_values, room);
  if (passes.failed) {
    check(passes.position == first_formless,
          "out fails exactly at the first character without a UTF-8 form");
  } else if (passes.stopped) {
    check(passes.position < first_formless, "out stops only at a character that has a form");
  } else {
    check(every_form_exists, "out fails where to_utf8 fails");
  }
  const std::size_t passed = passes.failed || passes.stopped ? passes.position : any_values.size();
  check(passes.encoded == zorvat::to_utf8(any_values.substr(0, passed)),
        "out, pass by pass, writes what to_utf8 writes for the characters it passed");

  const std::wstring valid = wide_characters(bytes, 0x7FFFFFFFu);
  std::size_t expected_size = 0;
  for (wchar_t character : valid) expected_size += facet.get_cont_octet_out_count(character) + 1;
  const std::string valid_encoded = zorvat::to_utf8(valid);
  check(valid_encoded.size() == expected_size, "to_utf8 writes the announced byte counts");
  check(zorvat::from_utf8(valid_encoded) == valid, "from_utf8(to_utf8(w)) == w");
}

void check_length(const std::string& bytes, std::size_t max) {
  const std::unique_ptr<char[]> input = heap_copy(bytes);
  std::mbstate_t state{};
  const int counted = facet.length(state, input.get(), input.get() + bytes.size(), max);
  check(counted >= 0 && static_cast<std::size_t>(counted) <= bytes.size(),
        "length never counts past the input");
  check(static_cast<std::size_t>(counted) == reference_length(bytes, max),
        "length counts whole characters up to max and stops before an overlong form");
}

void check_local_encoding(const std::string& bytes) {
  std::wstring wide;
  if (documented_outcome([&] { wide = zorvat::from_local_8_bit(bytes); })) {
    documented_outcome([&] { (void)zorvat::to_local_8_bit(wide); });
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  argvane_fuzz::byte_reader input(data, size);
  const auto room = static_cast<std::size_t>(input.small(1, 8));
  const unsigned max_byte = input.byte();
  const std::size_t max = max_byte == 255 ? std::numeric_limits<std::size_t>::max() : max_byte;
  const std::string bytes = input.rest();

  check_decoding(bytes, room);
  check_encoding(bytes, room);
  check_length(bytes, max);
  check_local_encoding(bytes);
  return 0;
}
