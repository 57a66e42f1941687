// version(): the text "major.minor.patch" spelled at compile time from the
// version macros the library is built with, so that it never disagrees with
// them and needs no allocation or initialisation order at run time.
#include "zorvat/argvane/version.hpp"

#include <array>
#include <cstddef>

namespace zorvat::argvane {
namespace {

// Three numbers of at most ten digits each, two dots and the terminator.
using version_buffer = std::array<char, 3 * 10 + 2 + 1>;

// Writes number in decimal at text[position]; returns the position after it.
constexpr std::size_t write_number(version_buffer& text, std::size_t position, unsigned number) {
  std::array<char, 10> reversed{};
  std::size_t count = 0;
  do {
    reversed[count++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number != 0);
  while (count > 0) text[position++] = reversed[--count];
  return position;
}

constexpr version_buffer spell_version() {
  version_buffer text{};
  std::size_t position = write_number(text, 0, ARGVANE_VERSION_MAJOR);
  text[position++] = '.';
  position = write_number(text, position, ARGVANE_VERSION_MINOR);
  text[position++] = '.';
  write_number(text, position, ARGVANE_VERSION_PATCH);
  return text;
}

constexpr version_buffer version_text = spell_version();

}  // namespace

const char* version() { return version_text.data(); }

}  // namespace zorvat::argvane
