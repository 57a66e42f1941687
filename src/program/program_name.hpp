// The name a program reports itself by (private to the library), for
// handle_command_line and program::run.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zorvat::argvane::detail {

// The last path component of argv[0], as a user typed the program's name;
// "program" when argv[0] is missing or empty.
inline std::string program_name(int argc, const char* const argv[]) {
  if (argc < 1 || argv == nullptr || argv[0] == nullptr || *argv[0] == '\0') return "program";
  const std::string_view path = argv[0];
  const std::size_t slash = path.find_last_of("/\\");
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  return name.empty() ? "program" : std::string(name);
}

}  // namespace zorvat::argvane::detail
