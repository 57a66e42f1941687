/// \file
/// A program's whole command line in one call: handle_command_line() parses,
/// stores, prints the help text when asked, checks and notifies, and reports
/// a user's error with the usage line; `program` does the same with help at
/// every level, a version, configuration files, the environment, response
/// files and commands (a command_set).
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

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
/// - otherwise writes each warning its store() added to `map`
///   (variables_map::warnings(), a deprecated option given) to std::cerr as
///   "PROGRAM: warning: TEXT" and a newline, calls notify(map) and returns
///   an empty optional: the program goes on with its variables set.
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

class command_set;
class program;

/// \cond internal
namespace detail {
/// What one run of a program uses of its settings, read from them.
struct program_settings;
}  // namespace detail
/// \endcond

/// What program::run read against a command set.
struct command_values {
  /// The values of the global options.
  variables_map global;
  /// The command path given, e.g. {"remote", "add"}; empty for none.
  std::vector<std::string> command;
  /// The values of the last command of the path; a name that only a command
  /// before it on the path declares ("remote -v add") is there too.
  variables_map command_options;
};

/// A program's command line, configuration file and environment in one
/// call, with help at every level, a version, usage lines and errors
/// reported for a person. Set it up with the chained setters, then run():
///
///     argvane::command_values values;
///     if (auto status = argvane::program().version("1.2").run(argc, argv, commands, values))
///       return *status;
///
/// run() returns an exit status when the program should end at once (0
/// after printing help or the version, 2 after reporting an error) and an
/// empty optional when it should go on with its values set. It reads, first
/// source wins: the command line (response files expanded first, when
/// asked), the environment (the variables that options name with env(), at
/// every level, and the PREFIX variables of environment() for the global or
/// flat options), the configuration file, then the defaults; then it calls
/// notify() for every level, the global one first.
///
/// - Help: every level (the top and each command of the path) that declares
///   no option "help" accepts -h/--help (without -h when the level declares
///   a -h of its own), listed first among its options as "show this help and
///   exit". Given (by any source but a default) at some level, the deepest
///   such level's usage line, an empty line and its help go to `out`, and
///   run() returns 0 without notify(). A level's help: the flat options'
///   help and an "Arguments:" section; for a command set, what operator<<
///   writes at the top and help_for() for a command, both with the help
///   option in place.
/// - Version: with version(TEXT), --version at the top level (unless the
///   program declares "version") writes "NAME TEXT\n" to `out` and returns
///   0; help lists it right after help, as "print the version and exit".
/// - Usage lines: usage(NAME, options, &positional) for a flat program,
///   usage(NAME + " " + the path, the command's options, &its positional)
///   for a command, usage(NAME, global options) and the part
///   "COMMAND [ARGS]..." ("[COMMAND [ARGS]...]" with optional_command())
///   for a level with commands; the help option shows as "[-h]" first, the
///   version as "[--version]" after it.
/// - Errors: an argvane::error from any step writes "NAME: ", diagnostic()
///   of it, a newline and the usage line of the level where it arose
///   (error::command()) to `errors`, and returns 2. Suggestions come from
///   that level's options and those of the levels above it. Other
///   exceptions pass through.
/// - Warnings: once every source is read (and no help or version asked
///   for), each warning that storing them added to a level's map
///   (variables_map::warnings(), the top level's first) is written to
///   `errors` as "NAME: warning: TEXT" and a newline; run() goes on.
/// - A level with commands needs one: a command line that names none throws
///   missing_command, unless optional_command(); help given at that level
///   wins over it.
/// - A required() option that the level's positional description names and
///   that no source gave is reported as missing_argument ("missing required
///   argument 'URL'").
/// - The configuration file is read by parse_config_file's rules. A key
///   whose first dotted part names the command at that depth of the path
///   given is stored for that command under the rest of its name ("[log]"
///   then "oneline = yes" sets log's "oneline"; "remote.add.fetch" sets
///   add's "fetch" for the path remote add); a key for a command that is not
///   on the path is checked against that command's options, but not
///   stored; every other key, and a key that a global option declares as its
///   whole name, is the global (or flat) options'. Options without a long
///   name are left out of the file's names.
///
/// NAME is the name given to the constructor, else the last path component
/// of argv[0] at run() ("program" when it is missing or empty). A program
/// holds only its settings: run() may be called any number of times.
class ARGVANE_API program {
 public:
  /// NAME: the last path component of argv[0] at run().
  program();
  /// NAME: `name`.
  explicit program(std::string name);

  /// Declares --version at the top level, printing "NAME `text`"; an empty
  /// text declares none.
  program& version(std::string text);
  /// Reads the configuration file at `path` when it exists.
  program& config_file(std::string path);
  /// Reads the configuration file at `path`; run() reports error "cannot
  /// open config file 'PATH'" when it is missing.
  program& required_config_file(std::string path);
  /// Also reads the variables that begin with `prefix` for the global (or
  /// flat) options, as parse_environment(options, prefix,
  /// environment_policy::ignore_undeclared) does; an empty prefix reads none.
  program& environment(std::string prefix);
  /// Expands `@FILE` arguments first, as expand_response_files does; records
  /// and errors from a file carry its origin ("build.rsp:3").
  program& response_files();
  /// The command-line style (0, the default: the parser's default).
  program& style(int style);
  /// A level with commands accepts a command line that names none.
  program& optional_command();
  /// Where help and the version (`out`) and errors (`errors`) are written;
  /// std::cout and std::cerr unless set. The streams must outlive run().
  program& streams(std::ostream& out, std::ostream& errors);

  ///@{
  /// A flat program: the options and the positional description, into
  /// `map`.
  std::optional<int> run(int argc, const char* const argv[], const options_description& options,
                         const positional_options_description& positional,
                         variables_map& map) const;
  std::optional<int> run(int argc, const char* const argv[], const options_description& options,
                         variables_map& map) const;
  ///@}
  /// A program with commands, into `values`.
  std::optional<int> run(int argc, const char* const argv[], const command_set& commands,
                         command_values& values) const;

 private:
  friend struct detail::program_settings;

  std::string program_name;
  std::string version_text;
  std::string config_path;
  bool config_required = false;
  std::string environment_prefix;
  bool expands_response_files = false;
  int command_line_style = 0;
  bool command_optional = false;
  std::ostream* out_stream = nullptr;
  std::ostream* error_stream = nullptr;
};

}  // namespace zorvat::argvane
