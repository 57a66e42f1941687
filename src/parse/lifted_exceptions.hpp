// A guard that lets a reader see the end of a stream and its failed reads
// itself, whatever exceptions the caller set the stream to throw. Private to
// the library: the configuration readers share it.
#pragma once

#include <ios>
#include <istream>

namespace zorvat::argvane::detail {

// Lifts a stream's exception mask for the guard's lifetime. The normal end
// of the input sets failbit, which a caller's exceptions(failbit) would turn
// into std::ios_base::failure, and a failed read sets badbit: the reader
// reports both itself. Setting the mask again makes the stream throw at once
// when its state holds a bit of the mask (after the end it holds failbit);
// the mask is in place before that throw, which reports nothing new and is
// dropped, so the caller gets back the mask and the state reading left.
template <class charT>
class lifted_exceptions {
 public:
  explicit lifted_exceptions(std::basic_istream<charT>& stream)
      : lifted_stream(stream), caller_mask(stream.exceptions()) {
    if (caller_mask != std::ios_base::goodbit) stream.exceptions(std::ios_base::goodbit);
  }
  ~lifted_exceptions() {
    if (caller_mask == std::ios_base::goodbit) return;
    try {
      lifted_stream.exceptions(caller_mask);
    } catch (const std::ios_base::failure&) {
    }
  }
  lifted_exceptions(const lifted_exceptions&) = delete;
  lifted_exceptions& operator=(const lifted_exceptions&) = delete;

 private:
  std::basic_istream<charT>& lifted_stream;
  std::ios_base::iostate caller_mask;
};

}  // namespace zorvat::argvane::detail
