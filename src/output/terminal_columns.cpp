// The width of the terminal: $COLUMNS when it holds a sensible number, else
// what the terminal on standard output reports.
#include "zorvat/argvane/terminal.hpp"

#include <cstdlib>
#include <string_view>

#if defined(__unix__) || defined(__APPLE__)
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace zorvat::argvane {

namespace {

// Narrower than this, or wider than the other, a COLUMNS value is more
// likely a mistake than a window.
constexpr unsigned narrowest_columns = 20;
constexpr unsigned widest_columns = 1000;

// The number COLUMNS holds when it is one in range; 0 otherwise. Digits
// only: no sign, no blanks, no trailing text.
unsigned columns_from_environment() {
  const char* value = std::getenv("COLUMNS");
  if (value == nullptr) return 0;
  const std::string_view text(value);
  if (text.empty() || text.size() > 4) return 0;
  unsigned columns = 0;
  for (const char digit : text) {
    if (digit < '0' || digit > '9') return 0;
    columns = columns * 10 + static_cast<unsigned>(digit - '0');
  }
  return columns >= narrowest_columns && columns <= widest_columns ? columns : 0;
}

// The width of the terminal on standard output; 0 when standard output is
// not a terminal, or the terminal does not say.
unsigned columns_of_terminal() {
#if defined(__unix__) || defined(__APPLE__)
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0) return size.ws_col;
#endif
  return 0;
}

}  // namespace

unsigned terminal_columns(unsigned fallback) {
  if (const unsigned columns = columns_from_environment(); columns != 0) return columns;
  if (const unsigned columns = columns_of_terminal(); columns != 0) return columns;
  return fallback;
}

}  // namespace zorvat::argvane
