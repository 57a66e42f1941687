// What the command-line engine and the program-facing parsers both follow
// (private to the library): which styles are consistent, and which entries
// of argv are tokens. Defined in parse/cmdline.cpp, the template here.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace zorvat::argvane::detail {

// Throws invalid_command_line_style for the first consistency rule that
// `style` breaks: long or short options asked for but allowed no
// parameters, or short options asked for without saying how they are
// written. A style of 0 must be replaced by common_style first.
void check_style_rules(int style);

// argv[1] .. argv[argc - 1]; argc <= 1 or a null argv gives no tokens, and a
// null entry (which a correct argv holds only at argv[argc]) ends the list.
template <class charT>
std::vector<std::basic_string<charT>> tokens_after_program_name(int argc,
                                                                const charT* const* argv) {
  std::vector<std::basic_string<charT>> tokens;
  if (argc <= 1 || argv == nullptr) return tokens;
  tokens.reserve(static_cast<std::size_t>(argc) - 1);
  for (int index = 1; index < argc && argv[index] != nullptr; ++index) {
    tokens.emplace_back(argv[index]);
  }
  return tokens;
}

}  // namespace zorvat::argvane::detail
