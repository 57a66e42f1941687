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
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <typeinfo>
#include <utility>
#include <vector>

#include "zorvat/argvane/convert.hpp"
#include "zorvat/argvane/errors.hpp"
#include "zorvat/argvane/parsed_options.hpp"

namespace argvane_fuzz {

// Where a target keeps its scratch files: /dev/shm when there is one, as a
// file on disk costs about a millisecond to rewrite, else the temporary
// directory.
inline std::filesystem::path scratch_parent() {
  std::error_code failure;
  if (std::filesystem::is_directory("/dev/shm", failure)) return "/dev/shm";
  return std::filesystem::temp_directory_path();
}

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

// Aborts unless `failure` is one of the exceptions argvane documents:
// `error` and its subclasses, the std::logic_error "character conversion
// failed", and std::bad_function_call when `callables` says an empty one may
// be called.
inline void check_documented(const std::exception& failure, empty_callable callables) {
  if (dynamic_cast<const zorvat::argvane::error*>(&failure) != nullptr) return;
  if (dynamic_cast<const std::bad_function_call*>(&failure) != nullptr) {
    if (callables == empty_callable::impossible) {
      fail(std::string("bad_function_call without an empty callable: ") + failure.what());
    }
    return;
  }
  if (dynamic_cast<const std::logic_error*>(&failure) != nullptr) {
    if (std::string(failure.what()) != "character conversion failed") {
      fail(std::string("undocumented logic_error: ") + failure.what());
    }
    return;
  }
  fail(std::string("undocumented exception: ") + failure.what());
}

// How a call ended: normally, or with a documented exception of the given
// dynamic type and what() text. Two calls that must behave alike compare
// equal.
struct outcome {
  bool succeeded = true;
  std::string type;
  std::string message;

  bool operator==(const outcome& other) const {
    return succeeded == other.succeeded && type == other.type && message == other.message;
  }
  bool operator!=(const outcome& other) const { return !(*this == other); }
};

// Runs `body` and tells how it ended; any undocumented exception aborts.
template <class Body>
outcome observe(Body&& body, empty_callable callables = empty_callable::impossible) {
  outcome result;
  try {
    body();
  } catch (const std::exception& failure) {
    check_documented(failure, callables);
    result.succeeded = false;
    result.type = typeid(failure).name();
    result.message = failure.what();
  } catch (...) {
    fail("exception of a non-standard type");
  }
  return result;
}

// Runs `body` and returns true when it returned normally, false when it threw
// a documented exception (see check_documented). Any other exception aborts.
template <class Body>
bool documented_outcome(Body&& body, empty_callable callables = empty_callable::impossible) {
  return observe(std::forward<Body>(body), callables).succeeded;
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

// `text` up to its first NUL: what a C string made from it holds.
template <class charT>
std::basic_string<charT> up_to_nul(const std::basic_string<charT>& text) {
  return text.substr(0, text.find(charT()));
}

// The wide text a program would hold for `bytes`: decoded from UTF-8 when
// they are valid UTF-8, else each byte widened to a character of 0..255.
inline std::wstring wide_text_of(const std::string& bytes) {
  try {
    return zorvat::from_utf8(bytes);
  } catch (const std::logic_error&) {
    std::wstring wide;
    for (char character : bytes) wide.push_back(static_cast<unsigned char>(character));
    return wide;
  }
}

// Records alike in every field.
template <class charT>
bool same_records(const std::vector<zorvat::argvane::basic_option<charT>>& left,
                  const std::vector<zorvat::argvane::basic_option<charT>>& right) {
  if (left.size() != right.size()) return false;
  for (std::size_t index = 0; index < left.size(); ++index) {
    if (left[index].option_key != right[index].option_key ||
        left[index].position != right[index].position ||
        left[index].value_tokens != right[index].value_tokens ||
        left[index].is_unregistered != right[index].is_unregistered) {
      return false;
    }
  }
  return true;
}

}  // namespace argvane_fuzz
