/// \file
/// The option sources: the command line (parse_command_line and the chained
/// command_line_parser, narrow and wide), configuration streams and files
/// (parse_config_file) and the process environment (parse_environment).
/// Each returns a parse result for store(). The style bits and the hook types the
/// command-line parsers take come with it (command_line_style.hpp).
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "zorvat/argvane/command_line_style.hpp"
#include "zorvat/argvane/export.hpp"
#include "zorvat/argvane/parsed_options.hpp"
#include "zorvat/argvane/types.hpp"

namespace zorvat::argvane {

class command_set;
struct command_parse_result;
class options_description;
class positional_options_description;

/// Parses argv[1] .. argv[argc - 1] against `description` with `style`
/// (0: common_style) and an optional single-token hook. Throws the errors of
/// the command-line parser: unknown_option, ambiguous_option,
/// invalid_command_line_syntax, invalid_command_line_style,
/// too_many_positional_options_error.
ARGVANE_API basic_parsed_options<char> parse_command_line(int argc, const char* const argv[],
                                                          const options_description& description,
                                                          int style = 0,
                                                          single_token_hook extra_parser = {});

/// Reads argv[1] .. argv[argc - 1] against `commands` with `style` (0:
/// common_style). Global options are parsed up to the first positional token
/// (or "--"), which must name a command: an exact name or alias always wins;
/// otherwise, only when the style has name_prefix_matching, a name or alias
/// it is a prefix of, when all of those belong to one command. The tokens
/// after it are parsed with that command's options in the same way, its
/// first positional token naming one of its nested commands, down to a
/// command without nested commands, which takes the rest with its options
/// and positional description. With global_options_anywhere(), each command
/// also takes the options of the levels above it that it does not declare
/// itself; their records go to the level that declares them.
///   vcs -C src remote -v add origin url
///     global: -C src   command: remote add   command_options: -v, origin, url
/// The result names the commands by their own names. Throws unknown_command
/// "unknown command 'comit'" for a name no command there has (or a prefix of
/// none), and ambiguous_option "ambiguous option s" (alternatives: the
/// commands it begins, in declaration order, of kind command_names) for a
/// prefix of several; both carry the origin of the token ("command line
/// argument 1"). Throws the errors of the command-line parser for the
/// options. Every error carries, as error::command(), the command path of
/// the level where it arose (for an unknown command, the level that expected
/// one). Linear in the number of tokens, whatever the depth of the path.
ARGVANE_API command_parse_result parse_command_line(int argc, const char* const argv[],
                                                    const command_set& commands, int style = 0);

/// The command line with every setting: tokens, then chained settings, then
/// run(). The descriptions must outlive the parser and its result.
///   auto parsed = command_line_parser(argc, argv).options(desc).positional(pos).run();
/// The wide parser (wcommand_line_parser) converts every token to UTF-8 when
/// it is built (throwing std::logic_error "character conversion failed" for
/// a wide value above 0x7FFFFFFF), parses as the narrow one does, and returns
/// the result converted back. The instances for char and wchar_t are built
/// into the library; there are no others.
template <class charT>
class ARGVANE_API basic_command_line_parser {
 public:
  /// The tokens argv[1] .. argv[argc - 1].
  basic_command_line_parser(int argc, const charT* const argv[]);
  /// The tokens `arguments`, all of them (no program name first).
  explicit basic_command_line_parser(const std::vector<std::basic_string<charT>>& arguments);

  /// The declared options the tokens are matched against.
  basic_command_line_parser& options(const options_description& description);
  /// Which option each positional token belongs to.
  basic_command_line_parser& positional(const positional_options_description& positional);
  /// Throws invalid_command_line_style at once for an inconsistent style.
  basic_command_line_parser& style(int style);
  /// Keep unknown options as records marked is_unregistered.
  basic_command_line_parser& allow_unregistered();
  /// A single-token hook, tried before the built-in parsers.
  basic_command_line_parser& extra_parser(single_token_hook hook);
  /// A style parser, tried first: before the hook and the built-in parsers.
  basic_command_line_parser& extra_style_parser(token_list_parser parser);
  /// For a program that dispatches itself: run() stops at the first token
  /// that would be positional and leaves it and every token after it
  /// unparsed, in order, in the result's unparsed_tokens; a "--" before it
  /// is consumed, and every token after the "--" is left unparsed.
  ///   prog -v commit -m x      records: -v   unparsed_tokens: commit -m x
  ///   prog -v -- -m x          records: -v   unparsed_tokens: -m x
  basic_command_line_parser& stop_at_first_positional();
  /// Replaces every argument "@path" (`marker` and a path) by the arguments
  /// of that file when run() is called, as expand_response_files does
  /// (response_files.hpp); run() then throws its errors too.
  basic_command_line_parser& response_files(char marker = '@');

  /// Parses the tokens with the settings made; a second call finds no tokens
  /// left and returns an empty result. Throws the errors of parse_command_line.
  basic_parsed_options<charT> run();

 private:
  // The tokens in the library's internal form (UTF-8 for wide ones).
  std::vector<std::string> tokens;
  const options_description* declared_options = nullptr;
  const positional_options_description* positional_names = nullptr;
  int style_flags = 0;
  bool unregistered_allowed = false;
  bool stop_at_positional = false;
  single_token_hook additional_hook;
  token_list_parser custom_style_parser;
  bool response_files_expanded = false;
  char response_file_marker = '@';
};

extern template class basic_command_line_parser<char>;
extern template class basic_command_line_parser<wchar_t>;

/// The parser of a narrow command line.
using command_line_parser = basic_command_line_parser<char>;
/// The parser of a wide command line.
using wcommand_line_parser = basic_command_line_parser<wchar_t>;

/// Reads "name = value" lines, "[section]" headers and "#" comments from
/// `stream` (wide streams are read as UTF-8); a byte-order mark at the start
/// is skipped. Every declared option needs a long name ("long name required
/// for config file"); names must be declared or covered by a wildcard option
/// such as "plugin.*". Reading stops at the end of the input or on a stream
/// that has failed. Throws error, invalid_syntax ("unrecognized line", "no
/// value given") and unknown_option, and error "cannot read config stream"
/// when the stream goes bad (a read failed). The stream's exception mask
/// changes nothing of this: the end of the input is never thrown as
/// std::ios_base::failure, a failed read is reported as that error, and the
/// mask is left as it was. Instances exist for char and wchar_t.
template <class charT>
ARGVANE_API basic_parsed_options<charT> parse_config_file(std::basic_istream<charT>& stream,
                                                          const options_description& description);
/// Parses `stream` as the form above does, and names it `source_name` in
/// the origin of every record and error (config_file(source_name, line);
/// the form above leaves the name empty).
template <class charT>
ARGVANE_API basic_parsed_options<charT> parse_config_file(std::basic_istream<charT>& stream,
                                                          const options_description& description,
                                                          const std::string& source_name);

/// Opens `file_name` and parses it as the stream form does, the records'
/// origins naming the file as given. Throws error
/// "parse_config_file: null file name" for a null pointer, "cannot open
/// config file '<name>'" when it is a directory or cannot be opened for
/// reading, and "cannot read config file '<name>'" when a read fails.
ARGVANE_API basic_parsed_options<char> parse_config_file(const char* file_name,
                                                         const options_description& description);

/// One record per environment variable for which `name_mapper` returns a
/// non-empty option name, in the order of the environment; the value is the
/// record's one token. Names are not checked here; store() checks them.
ARGVANE_API basic_parsed_options<char> parse_environment(
    const options_description& description, const function1<std::string, std::string>& name_mapper);

///@{
/// Variables whose names begin with `prefix` (case-sensitive), named by the
/// rest of the name in lower case: with "MYAPP_", MYAPP_LOG_LEVEL gives
/// log_level. A null `prefix` throws error "parse_environment: null prefix".
ARGVANE_API basic_parsed_options<char> parse_environment(const options_description& description,
                                                         const std::string& prefix);
ARGVANE_API basic_parsed_options<char> parse_environment(const options_description& description,
                                                         const char* prefix);
///@}

/// What the prefix forms of parse_environment do with a variable whose
/// mapped name no option of the description declares.
enum class environment_policy {
  keep_undeclared,    ///< a record all the same, which store() rejects (the two-argument forms)
  ignore_undeclared,  ///< no record: the variable is skipped
};

/// The prefix forms with a policy for names that no option declares
/// (looked up exactly, wildcards included); keep_undeclared gives what the
/// two-argument forms give. A null `prefix` throws error
/// "parse_environment: null prefix".
///   parse_environment(desc, "FETCH_", environment_policy::ignore_undeclared)
///   with FETCH_HOME=x and no option home: no record for it
ARGVANE_API basic_parsed_options<char> parse_environment(const options_description& description,
                                                         const std::string& prefix,
                                                         environment_policy policy);
/// As the form above.
ARGVANE_API basic_parsed_options<char> parse_environment(const options_description& description,
                                                         const char* prefix,
                                                         environment_policy policy);

/// One record for each variable that an option of `description` names with
/// typed_value::env (value<int>()->env("APP_LEVEL")), keyed as the option
/// is stored, in the order of the environment; the value is the record's
/// one token. Variables that no option names are not read. Two options
/// naming one variable each get a record.
ARGVANE_API basic_parsed_options<char> parse_environment(const options_description& description);

}  // namespace zorvat::argvane
