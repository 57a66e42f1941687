// Shell completion: write_completion() writes a script that teaches bash, zsh
// or fish to complete a program's options, their values and its positional
// arguments from the program's own declarations.
#pragma once

#include <iosfwd>
#include <string>

#include "zorvat/argvane/detail/value_declaration.hpp"
#include "zorvat/argvane/export.hpp"
#include "zorvat/argvane/options_description.hpp"
#include "zorvat/argvane/positional_options.hpp"

namespace zorvat::argvane {

// The shell a completion script is written for.
enum class shell { bash, zsh, fish };

// value_kind, what a value is completed with, comes with
// detail/value_declaration.hpp.

// Writes a self-contained completion script for `program` to `out`; the
// shell loads it with `source`. The script completes, at a word that begins
// with a dash, every option of `options` (its groups included): "--name" and
// "-x" for an option that takes no value, "--name=" in bash and zsh for one
// that does (fish offers such options in its own form), with the first line
// of the help text as description in zsh and fish. After an option that takes
// a value it completes the value, elsewhere the positional arguments that
// `positional` names (none when it is null); after "--" only positional
// arguments. bash and zsh do not offer again an option that was already given
// unless it is composing. Every value and positional argument is completed as
// a file name. An option that `positional` names and whose help text is empty
// is completed only as a positional argument; a wildcard option ("name*") is
// not offered, nor is a name that no one can type (one with a control
// character, a long name with '='). Names and help texts may hold any other
// character: the script quotes them for its shell. Throws error for an empty
// `program` ("write_completion: empty program name") and for one with a
// control character ("write_completion: control character in program name").
//   write_completion(std::cout, shell::bash, "imgproc", visible, &positions);
//   // bash: source <(imgproc --completion bash)
ARGVANE_API void write_completion(std::ostream& out, shell which, const std::string& program,
                                  const options_description& options,
                                  const positional_options_description* positional = nullptr);

}  // namespace zorvat::argvane
