/// \file
/// Documents written from a program's declarations: a manual page for man
/// (write_manual, in roff with the man(7) macros) and a Markdown page
/// (write_markdown), for a flat program or for a command set. Both show
/// what the help text shows: the options help shows, with their names,
/// parameters and help texts, and the positional arguments and commands.
#pragma once

#include <iosfwd>
#include <string>

#include "zorvat/argvane/export.hpp"
#include "zorvat/argvane/options_description.hpp"
#include "zorvat/argvane/positional_options.hpp"
#include "zorvat/argvane/subcommand.hpp"

namespace zorvat::argvane {

/// What a manual page says beyond the declarations.
struct manual_page {
  /// The manual section, "1" for user commands.
  std::string section = "1";
  /// The date of the page as written (ISO 8601, "2027-01-03"); empty: the
  /// current date (UTC).
  std::string date;
  /// The version of the program, shown in the page's footer with its name.
  std::string version;
  /// One line on what the program does, for the NAME section.
  std::string summary;
  /// The DESCRIPTION section; a newline starts a new line, an empty line a
  /// new paragraph. Left out when empty.
  std::string description;
};

///@{
/// Writes a manual page in roff (man(7) macros) for `man -l` or to install:
/// NAME (the program and `page.summary`), SYNOPSIS (the usage line as
/// usage() makes it), DESCRIPTION, OPTIONS (each option help shows, with its
/// parameter and help text; groups with a caption as subsections),
/// ARGUMENTS (the names of `positional`, null: none, with the help texts of
/// their options, which OPTIONS leaves out), COMMANDS (for a command set:
/// each command, depth first, with its summary, aliases, usage line, options
/// and arguments) and ENVIRONMENT (the variables options name with env()),
/// each only when it has something to show. Every text is escaped, so that
/// no name or help text can start a roff request or an escape sequence.
/// Throws nothing of its own: only what writing to `out` or allocating
/// memory throws.
ARGVANE_API void write_manual(std::ostream& out, const command_set& commands,
                              const manual_page& page);
ARGVANE_API void write_manual(std::ostream& out, const std::string& program,
                              const options_description& options,
                              const positional_options_description* positional,
                              const manual_page& page);
///@}

///@{
/// Writes a Markdown (CommonMark) page: a "#" title with the program's name,
/// the usage line in a code block, a list of the options help shows (groups
/// with a caption under headings of their own), of the arguments and of the
/// commands, then for a command set one "##" section per command, depth
/// first, with the same parts. Every text is escaped, so that no name or
/// help text can open a link, an image, HTML, emphasis, a heading, a list
/// or a code block. Throws nothing of its own: only what writing to `out` or
/// allocating memory throws.
ARGVANE_API void write_markdown(std::ostream& out, const command_set& commands);
ARGVANE_API void write_markdown(std::ostream& out, const std::string& program,
                                const options_description& options,
                                const positional_options_description* positional = nullptr);
///@}

}  // namespace zorvat::argvane
