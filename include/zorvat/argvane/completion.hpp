/// \file
/// Shell completion: write_completion() writes a script that teaches bash, zsh
/// or fish to complete a program's options, their values, its positional
/// arguments and its subcommands from the program's own declarations.
#pragma once

#include <iosfwd>
#include <string>

#include "zorvat/argvane/export.hpp"
#include "zorvat/argvane/options_description.hpp"
#include "zorvat/argvane/positional_options.hpp"
#include "zorvat/argvane/subcommand.hpp"
#include "zorvat/argvane/value_kind.hpp"

namespace zorvat::argvane {

/// The shell a completion script is written for.
enum class shell { bash, zsh, fish };

/// Writes a self-contained completion script for `program` to `out`; the
/// shell loads it with `source`. The script completes, at a word that begins
/// with a dash, every option of `options` (its groups included): `"--name"` and
/// `"-x"` for an option that takes no value, `"--name="` in bash and zsh for one
/// that does (fish offers such options in its own form), with the first line
/// of the help text as description in zsh and fish. An option with an implicit
/// value is offered in bash both as `"--name"` and `"--name="` (zsh and fish
/// offer it in their own forms); its value is only read from its own word, so
/// the word after it is completed as if it stood alone.
/// After an option that takes a value it completes the value, elsewhere the
/// positional arguments that `positional` names (none when it is null); after
/// `"--"` only positional arguments. A value, and a positional argument through
/// the option its position names, is completed by its choices when it has
/// them, else by its value_hint(), else as nothing for a number (or a list of
/// numbers) and as a file name otherwise. bash and zsh do not offer again an
/// option that was already given unless it is composing, list-valued or a
/// count_switch(). An option that `positional` names and whose help text is
/// empty is completed only as a positional argument; a wildcard option
/// ("name*") is not offered, nor is a deprecated() option, nor a name that no
/// one can type (one with a control character, a long name with '='). Each
/// alias() is offered as a long name of its own, and a negatable() option
/// also as "--no-NAME" (and "--no-ALIAS"), which takes no value. Names and help texts may hold
/// any other character: the script quotes them for its shell. Throws error for
/// an empty `program` ("write_completion: empty program name") and for one
/// with a control character ("write_completion: control character in program
/// name").
/// \code
///   write_completion(std::cout, shell::bash, "imgproc", visible, &positions);
///   // bash: source <(imgproc --completion bash)
/// \endcode
ARGVANE_API void write_completion(std::ostream& out, shell which, const std::string& program,
                                  const options_description& options,
                                  const positional_options_description* positional = nullptr);

/// Writes the completion script of a program with subcommands, named by
/// `commands.program()`: where a command is expected (the first positional
/// word, and the first one after a command that has nested commands) it
/// completes the command names, with their summaries as descriptions in zsh
/// and fish, and past a command name that command's own options and
/// positional arguments, completed as above. The set's global options are
/// offered only before the command name, as the parser reads them; a prefix
/// that names one command alone counts as that command. Throws as the
/// overload above does for the program name.
/// \code
///   write_completion(std::cout, shell::zsh, commands);
///   // zsh: vcs --completion zsh > ~/.zfunc/_vcs
/// \endcode
ARGVANE_API void write_completion(std::ostream& out, shell which, const command_set& commands);

}  // namespace zorvat::argvane
