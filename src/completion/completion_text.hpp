// Text shared by the completion script writers: quoting for each shell, the
// part of function names that stands for the program, the numbering of the
// commands, and the model cleaned of what no shell can take.
// Private to the library.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "completion/completion_model.hpp"

namespace zorvat::argvane::detail {

// `text` as one single-quoted word of bash and zsh: 'it'\''s'.
std::string quoted_for_sh(const std::string& text);
// `text` as one single-quoted word of fish: 'it\'s', 'back\\slash'.
std::string quoted_for_fish(const std::string& text);

// A part of a shell function name that stands for `program` and for no other
// name: letters and digits as they are, every other byte as '_' and two hex
// digits ("git-lfs" -> "git_2dlfs").
std::string function_name_part(const std::string& program);

// `text` with every "@P@" replaced by `function_name`: the script engines are
// written once with that placeholder for the program's function names.
std::string with_name(std::string text, const std::string& function_name);

// A command with the numbers of its subcommands. The program is number 0 and
// its subcommands follow in preorder.
struct numbered_command {
  const completion_command* command;
  std::vector<std::size_t> subcommands;
};
std::vector<numbered_command> number_commands(const completion_command& program);

// A copy of `program` that every shell can take: help texts and summaries
// made one line (completion_summary); left out are options and subcommands
// without names, and names and choices no one can type: those that hold
// control characters, and long names that hold '='.
completion_command printable_model(const completion_command& program);

}  // namespace zorvat::argvane::detail
