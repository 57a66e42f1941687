// Test helper: runs a program of the system (mandoc, man, cmark) over a
// text that the test wrote, and tells whether such a program is installed,
// so that a test can skip when it is not.
#pragma once

#include <sys/wait.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace argvane_test {

inline bool tool_available(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// What a tool wrote to its standard output and standard error, and its exit
// status (-1 when it did not exit normally).
struct tool_result {
  int status = -1;
  std::string output;
};

// Runs the shell command `command` with the name of a file that holds `text`
// as its last argument. The file is removed afterwards.
inline tool_result run_tool_on(const std::string& command, const std::string& text) {
  namespace fs = std::filesystem;
  std::random_device seed;
  const fs::path file = fs::temp_directory_path() /
                        ("argvane-tool-" + std::to_string(seed()) + "-" + std::to_string(seed()));
  std::ofstream(file, std::ios::binary) << text;
  tool_result result;
  if (FILE* pipe = popen((command + " '" + file.string() + "' 2>&1").c_str(), "r")) {
    char buffer[4096];
    for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
      result.output.append(buffer, read);
    }
    const int status = pclose(pipe);
    if (status != -1 && WIFEXITED(status)) result.status = WEXITSTATUS(status);
  }
  std::error_code ignored;
  fs::remove(file, ignored);
  return result;
}

}  // namespace argvane_test
