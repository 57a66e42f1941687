// A standard wide/narrow code conversion facet that reads and writes UTF-8.
// It keeps no state: every call is a pure function of its arguments, so one
// instance may serve any number of threads at once.
#pragma once

#include <cstddef>
#include <cwchar>
#include <locale>

#include "zorvat/argvane/export.hpp"

namespace zorvat::argvane::detail {

// Converts between UTF-8 bytes and wide characters, one wide character per
// code point. Every value from 0 to 0x7FFFFFFF has a form of up to six bytes;
// encoding rejects (error) a wide character above 0x7FFFFFFF, that is a
// negative one, and writes nothing of it. Decoding accepts every shortest
// form the lead byte allows, surrogates, values above 0x10FFFF and the five-
// and six-byte forms included, and rejects (error) stray continuation bytes,
// 0xFE, 0xFF, broken sequences and overlong forms (0xC0 0x80 is no NUL);
// length() stops before an overlong form as well.
// The conversion state argument is never read or written.
class ARGVANE_API utf8_codecvt_facet : public std::codecvt<wchar_t, char, std::mbstate_t> {
 public:
  // `references` is the standard facet reference count: 0 lets a locale that
  // adopts the facet delete it; a facet used on its own is never deleted by one.
  explicit utf8_codecvt_facet(std::size_t references = 0);
  ~utf8_codecvt_facet() override;

  // The total number of bytes of the sequence that `lead_byte` starts: 1 to 5
  // for valid lead bytes, 6 for 0xFC and 0xFD and for every byte that cannot
  // start a sequence.
  static unsigned get_octet_count(unsigned char lead_byte);

  // The number of continuation bytes (0 to 5) that the UTF-8 form of
  // `character` needs; 0 for a negative value, which has no form.
  unsigned get_cont_octet_out_count(wchar_t character) const;

 protected:
  result do_out(state_type& state, const intern_type* from, const intern_type* from_end,
                const intern_type*& from_next, extern_type* to, extern_type* to_end,
                extern_type*& to_next) const override;
  result do_unshift(state_type& state, extern_type* to, extern_type* to_end,
                    extern_type*& to_next) const override;
  result do_in(state_type& state, const extern_type* from, const extern_type* from_end,
               const extern_type*& from_next, intern_type* to, intern_type* to_end,
               intern_type*& to_next) const override;
  int do_encoding() const noexcept override;
  bool do_always_noconv() const noexcept override;
  int do_length(state_type& state, const extern_type* from, const extern_type* from_end,
                std::size_t max) const override;
  int do_max_length() const noexcept override;

 private:
  // The continuation-byte count for a wide character type of `width` bytes;
  // defined for the 4-byte wide characters this library is built for.
  template <std::size_t width>
  unsigned get_cont_octet_out_count_impl(wchar_t character) const;
};

}  // namespace zorvat::argvane::detail
