// terminal_columns(): COLUMNS when it holds a number in range, else the
// width of the terminal on standard output, else the fallback. Standard
// output is pointed at a pseudo-terminal of a known width, or at a file
// that is no terminal, for the time of each call.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "zorvat/argvane/terminal.hpp"

namespace zorvat::argvane {
namespace {

// Sets COLUMNS (or removes it, for no value) for the guard's lifetime and
// puts back what the test started with.
class scoped_columns {
 public:
  explicit scoped_columns(const std::optional<std::string>& value) {
    if (const char* before = std::getenv("COLUMNS")) saved = before;
    if (value) {
      setenv("COLUMNS", value->c_str(), 1);
    } else {
      unsetenv("COLUMNS");
    }
  }
  ~scoped_columns() {
    if (saved) {
      setenv("COLUMNS", saved->c_str(), 1);
    } else {
      unsetenv("COLUMNS");
    }
  }
  scoped_columns(const scoped_columns&) = delete;
  scoped_columns& operator=(const scoped_columns&) = delete;

 private:
  std::optional<std::string> saved;
};

// A file descriptor closed when the guard goes.
class descriptor {
 public:
  explicit descriptor(int file) : file_descriptor(file) {}
  ~descriptor() {
    if (file_descriptor >= 0) close(file_descriptor);
  }
  descriptor(const descriptor&) = delete;
  descriptor& operator=(const descriptor&) = delete;
  int get() const { return file_descriptor; }

 private:
  int file_descriptor;
};

// What terminal_columns(fallback) answers while standard output is `file`;
// nothing may be written to standard output meanwhile, so the test
// framework is not.
unsigned columns_with_standard_output(int file, unsigned fallback) {
  std::cout.flush();
  std::fflush(stdout);
  const descriptor saved(dup(STDOUT_FILENO));
  dup2(file, STDOUT_FILENO);
  const unsigned columns = terminal_columns(fallback);
  dup2(saved.get(), STDOUT_FILENO);
  return columns;
}

// The other end of a new pseudo-terminal whose window is `columns` wide, or
// -1 when the system has none to give.
int pseudo_terminal(descriptor& controller, unsigned short columns) {
  if (controller.get() < 0 || grantpt(controller.get()) != 0 || unlockpt(controller.get()) != 0) {
    return -1;
  }
  const char* name = ptsname(controller.get());
  if (name == nullptr) return -1;
  const int terminal = open(name, O_RDWR | O_NOCTTY);
  winsize size{};
  size.ws_row = 24;
  size.ws_col = columns;
  if (terminal >= 0 && ioctl(terminal, TIOCSWINSZ, &size) != 0) {
    close(terminal);
    return -1;
  }
  return terminal;
}

struct columns_case {
  std::optional<std::string> variable;  // COLUMNS; none: not set
  unsigned fallback;
  unsigned expected;
};

TEST(terminal_test, columns_come_from_the_variable_or_the_fallback_without_a_terminal) {
  const std::vector<columns_case> cases = {
      {std::nullopt, 80, 80},
      {std::nullopt, 132, 132},
      {"100", 80, 100},
      {"20", 80, 20},
      {"1000", 80, 1000},
      {"0100", 80, 100},
      // Out of range, or not only digits: the fallback.
      {"19", 80, 80},
      {"1001", 80, 80},
      {"0", 80, 80},
      {"", 80, 80},
      {"wide", 80, 80},
      {"100x", 80, 80},
      {" 100", 80, 80},
      {"+100", 80, 80},
      {"-100", 77, 77},
      {"99999999999999999999999", 80, 80},
  };
  const descriptor no_terminal(open("/dev/null", O_WRONLY));
  ASSERT_GE(no_terminal.get(), 0);
  for (const columns_case& each : cases) {
    SCOPED_TRACE(each.variable.value_or("(not set)"));
    const scoped_columns columns(each.variable);
    EXPECT_EQ(columns_with_standard_output(no_terminal.get(), each.fallback), each.expected);
  }
}

TEST(terminal_test, a_terminal_gives_its_width_unless_the_variable_gives_one) {
  descriptor controller(posix_openpt(O_RDWR | O_NOCTTY));
  const descriptor terminal(pseudo_terminal(controller, 132));
  if (terminal.get() < 0) GTEST_SKIP() << "no pseudo-terminal to be had";
  const std::vector<columns_case> cases = {
      {std::nullopt, 80, 132},
      {"100", 80, 100},
      {"5", 80, 132},
      {"wide", 80, 132},
  };
  for (const columns_case& each : cases) {
    SCOPED_TRACE(each.variable.value_or("(not set)"));
    const scoped_columns columns(each.variable);
    EXPECT_EQ(columns_with_standard_output(terminal.get(), each.fallback), each.expected);
  }
  // A terminal that does not know its width counts as none.
  descriptor unsized_controller(posix_openpt(O_RDWR | O_NOCTTY));
  const descriptor unsized(pseudo_terminal(unsized_controller, 0));
  ASSERT_GE(unsized.get(), 0);
  const scoped_columns no_variable(std::nullopt);
  EXPECT_EQ(columns_with_standard_output(unsized.get(), 90), 90u);
}

}  // namespace
}  // namespace zorvat::argvane
