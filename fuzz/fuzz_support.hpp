// What every fuzz target shares: the filter that lets through only the
// exceptions argvane documents (anything else aborts, which libFuzzer reports
// as a crash), a property check that aborts with a message, and the split of
// input bytes into tokens.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "zorvat/argvane/errors.hpp"

namespace argvane_fuzz {

// Reports a broken property or an undocumented exception and aborts.
[[noreturn]] inline void fail(const std::string& problem) {
  std::fprintf(stderr, "argvane fuzz failure: %s\n", problem.c_str());
  std::fflush(stderr);
  std::abort();
}

inline void check(bool holds, const char* property) {
  if (!holds) fail(std::string("property broken: ") + property);
}

// Whether the caller may have left a callable empty, so that calling it
// (std::bad_function_call) is a documented outcome.
enum class empty_callable { impossible, possible };

// Runs `body` and returns true when it returned normally, false when it threw
// one of the documented exceptions: argvane's `error` and its subclasses, the
// std::logic_error "character conversion failed", and std::bad_function_call
// when `callables` says an empty one may be called. Any other exception aborts.
template <class Body>
bool documented_outcome(Body&& body, empty_callable callables = empty_callable::impossible) {
  try {
    body();
    return true;
  } catch (const zorvat::argvane::error&) {
    return false;
  } catch (const std::logic_error& failure) {
    if (std::string(failure.what()) != "character conversion failed") {
      fail(std::string("undocumented logic_error: ") + failure.what());
    }
    return false;
  } catch (const std::bad_function_call& failure) {
    if (callables == empty_callable::impossible) {
      fail(std::string("bad_function_call without an empty callable: ") + failure.what());
    }
    return false;
  } catch (const std::exception& failure) {
    fail(std::string("undocumented exception: ") + failure.what());
  } catch (...) {
    fail("exception of a non-standard type");
  }
}

// Reads settings from the front of the input, so that a seed is a short
// header followed by readable text. Past the end every read gives zero.
class byte_reader {
 public:
  byte_reader(const std::uint8_t* data, std::size_t size) : next(data), end(data + size) {}

  std::uint8_t byte() { return next == end ? 0 : *next++; }

  // Little-endian, `count` bytes (at most 8).
  std::uint64_t bytes(unsigned count) {
    std::uint64_t value = 0;
    for (unsigned index = 0; index < count; ++index) {
      value |= static_cast<std::uint64_t>(byte()) << (8 * index);
    }
    return value;
  }

  // A value in [lowest, highest] from one byte.
  int small(int lowest, int highest) { return lowest + byte() % (highest - lowest + 1); }

  // The bytes up to the next NUL (which is consumed) or the end.
  std::string text() {
    std::string result;
    while (next != end && *next != 0) result.push_back(static_cast<char>(*next++));
    if (next != end) ++next;
    return result;
  }

  std::string rest() {
    std::string result(reinterpret_cast<const char*>(next), static_cast<std::size_t>(end - next));
    next = end;
    return result;
  }

  bool at_end() const { return next == end; }

 private:
  const std::uint8_t* next;
  const std::uint8_t* end;
};

// The pieces of `text` between NUL bytes; n NULs give n + 1 pieces.
inline std::vector<std::string> split_at_nul(const std::string& text) {
  std::vector<std::string> pieces(1);
  for (char character : text) {
    if (character == '\0') {
      pieces.emplace_back();
    } else {
      pieces.back().push_back(character);
    }
  }
  return pieces;
}

// `text` up to its first NUL byte: what a C string made from it holds.
inline std::string up_to_nul(const std::string& text) { return text.substr(0, text.find('\0')); }

}  // namespace argvane_fuzz
