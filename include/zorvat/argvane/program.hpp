/// \file
/// A program's whole command line in one call: handle_command_line() parses,
/// stores, prints the help text when asked, checks and notifies, and reports
/// a user's error with the usage line. Defined in src/program.cpp.
#pragma once

#include <optional>

#include "zorvat/argvane/export.hpp"
#include "zorvat/argvane/options_description.hpp"
#include "zorvat/argvane/positional_options.hpp"
#include "zorvat/argvane/variables_map.hpp"

namespace zorvat::argvane {

/// Parses `argv` against `options` and `positional` into `map`, then:
/// - when `options` declares "help" and `map` then holds a value for it that
///   is not a default (the command line gave it, or a source the program
///   stored into `map` before), writes
///   usage() of the program, an empty line and the help text of `options` to
///   std::cout, and returns 0 without calling notify() (so required options
///   may be missing);
/// - otherwise calls notify(map) and returns an empty optional: the program
///   goes on with its variables set.
/// When parsing, storing or notify() throws an argvane::error, writes
/// "PROGRAM: " and diagnostic() of it (suggestions taken from `options`), a
/// newline and the usage line to std::cerr, and returns 2. PROGRAM is the last
/// path component of argv[0] ("program" when argv[0] is missing or empty).
/// Other exceptions pass through.
///   if (auto status = handle_command_line(argc, argv, desc, positional, vm)) return *status;
ARGVANE_API std::optional<int> handle_command_line(int argc, const char* const argv[],
                                                   const options_description& options,
                                                   const positional_options_description& positional,
                                                   variables_map& map);

/// As above, with no positional arguments.
ARGVANE_API std::optional<int> handle_command_line(int argc, const char* const argv[],
                                                   const options_description& options,
                                                   variables_map& map);

/// As above, into a map of its own, for a program that reads only the
/// variables it bound.
ARGVANE_API std::optional<int> handle_command_line(
    int argc, const char* const argv[], const options_description& options,
    const positional_options_description& positional = positional_options_description());

}  // namespace zorvat::argvane
