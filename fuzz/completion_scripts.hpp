// The completion scripts of a scene (fuzz_scene.hpp): for bash, zsh and
// fish, one for its flat program (the program's name, the options and the
// positionals of level 0) and one for its command set. Shared by
// completion_fuzz, which checks how they are written, and the test that
// hands the scripts of its corpus to the shells themselves.
#pragma once

#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "fuzz_scene.hpp"
#include "fuzz_support.hpp"
#include "zorvat/argvane.hpp"

namespace argvane_fuzz {

struct completion_script {
  po::shell which;
  bool of_commands;
  std::string text;
};

inline const char* shell_name(po::shell which) {
  return which == po::shell::bash ? "bash" : which == po::shell::zsh ? "zsh" : "fish";
}

// What write_completion must refuse a program name for, or "".
inline std::string program_name_problem(const std::string& program) {
  if (program.empty()) return "write_completion: empty program name";
  for (const char character : program) {
    const auto code = static_cast<unsigned char>(character);
    if (code < 0x20 || code == 0x7f) return "write_completion: control character in program name";
  }
  return "";
}

// Writes one script; it throws exactly what the program name calls for,
// or, for declarations whose positional names two options declare (which
// usage() cannot show either), ambiguous_option.
template <class Write>
void write_checked(const std::string& program, std::vector<completion_script>& scripts,
                   po::shell which, bool of_commands, bool ambiguous, Write&& write) {
  std::ostringstream out;
  const outcome ended = observe([&] { write(out); });
  const std::string problem = program_name_problem(program);
  if (ambiguous && ended.type == typeid(po::ambiguous_option).name()) return;
  check(ended.succeeded == problem.empty(),
        "write_completion refuses exactly an empty program name or one with a control character");
  if (!ended.succeeded) {
    check(ended.message == problem, "write_completion's error text");
    return;
  }
  scripts.push_back({which, of_commands, out.str()});
}

inline std::vector<completion_script> completion_scripts(const scene& given,
                                                         const built_program& built) {
  std::vector<completion_script> scripts;
  const bool ambiguous = !usage_lines_made(built);
  for (const po::shell which : {po::shell::bash, po::shell::zsh, po::shell::fish}) {
    write_checked(given.program, scripts, which, false, ambiguous, [&](std::ostream& out) {
      po::write_completion(out, which, given.program, built.options_at(0), &built.positional_at(0));
    });
    write_checked(built.commands.program(), scripts, which, true, ambiguous,
                  [&](std::ostream& out) { po::write_completion(out, which, built.commands); });
  }
  return scripts;
}

}  // namespace argvane_fuzz
