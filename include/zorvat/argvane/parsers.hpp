// The option sources: the command line (parse_command_line and the chained
// command_line_parser), configuration streams and files (parse_config_file)
// and the process environment (parse_environment). Each returns a parse
// result for store().
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "zorvat/argvane/export.hpp"
#include "zorvat/argvane/parsed_options.hpp"
#include "zorvat/argvane/types.hpp"

namespace zorvat::argvane {

class options_description;
class positional_options_description;

// Bits of a command-line style. Bits 16 to 128 change no parsing; they only
// take part in the consistency check. common_style is what style 0 selects.
namespace command_line_style {
enum style_flag {
  long_options = 1,              // --name, --name=value, --name value
  short_options = 2,             // short options, in the forms of bits 4 and 8
  short_with_dash = 4,           // -x
  short_with_slash = 8,          // /x
  long_value_attached = 16,      // --name=value
  long_value_following = 32,     // --name value
  short_value_attached = 64,     // -xvalue
  short_value_following = 128,   // -x value
  short_grouping = 256,          // -abc for -a -b -c
  name_prefix_matching = 512,    // --verb for --verbose
  long_with_single_dash = 2048,  // -name for --name
  common_style = 1015,
};
}  // namespace command_line_style

// Parses argv[1] .. argv[argc - 1] against `description` with `style`
// (0: common_style) and an optional single-token hook. Throws the errors of
// the command-line parser: unknown_option, ambiguous_option,
// invalid_command_line_syntax, invalid_command_line_style,
// too_many_positional_options_error.
ARGVANE_API basic_parsed_options<char> parse_command_line(int argc, const char* const argv[],
                                                          const options_description& description,
                                                          int style = 0,
                                                          single_token_hook extra_parser = {});

// The command line with every setting: tokens, then chained settings, then
// run(). The descriptions must outlive the parser and its result.
//   auto parsed = command_line_parser(argc, argv).options(desc).positional(pos).run();
class ARGVANE_API command_line_parser {
 public:
  command_line_parser(int argc, const char* const argv[]);
  explicit command_line_parser(const std::vector<std::string>& arguments);

  command_line_parser& options(const options_description& description);
  command_line_parser& positional(const positional_options_description& positional);
  // Throws invalid_command_line_style at once for an inconsistent style.
  command_line_parser& style(int style);
  // Keep unknown options as records marked is_unregistered.
  command_line_parser& allow_unregistered();
  command_line_parser& extra_parser(single_token_hook hook);
  command_line_parser& extra_style_parser(token_list_parser parser);

  basic_parsed_options<char> run();

 private:
  std::vector<std::string> tokens;
  const options_description* declared_options = nullptr;
  const positional_options_description* positional_names = nullptr;
  int style_flags = 0;
  bool unregistered_allowed = false;
  single_token_hook additional_hook;
  token_list_parser custom_style_parser;
};

// The wide command line: every token is converted to UTF-8, parsed as the
// narrow form does, and the result converted back.
class ARGVANE_API wcommand_line_parser {
 public:
  wcommand_line_parser(int argc, const wchar_t* const argv[]);
  explicit wcommand_line_parser(const std::vector<std::wstring>& arguments);

  wcommand_line_parser& options(const options_description& description);
  wcommand_line_parser& positional(const positional_options_description& positional);
  wcommand_line_parser& style(int style);
  wcommand_line_parser& allow_unregistered();
  wcommand_line_parser& extra_parser(single_token_hook hook);
  wcommand_line_parser& extra_style_parser(token_list_parser parser);

  basic_parsed_options<wchar_t> run();

 private:
  command_line_parser narrow_parser;
};

// Reads "name = value" lines, "[section]" headers and "#" comments from
// `stream` (wide streams are read as UTF-8); a byte-order mark at the start
// is skipped. Every declared option needs a long name ("long name required
// for config file"); names must be declared or covered by a wildcard option
// such as "plugin.*". Reading stops at the end of the input or on a stream
// that has failed. Throws error, invalid_syntax ("unrecognized line", "no
// value given") and unknown_option, and error "cannot read config stream"
// when the stream goes bad (a read failed). The stream's exception mask
// changes nothing of this: the end of the input is never thrown as
// std::ios_base::failure, a failed read is reported as that error, and the
// mask is left as it was. Instances exist for char and wchar_t.
template <class charT>
ARGVANE_API basic_parsed_options<charT> parse_config_file(std::basic_istream<charT>& stream,
                                                          const options_description& description);

// Opens `file_name` and parses it as the stream form does. Throws error
// "parse_config_file: null file name" for a null pointer, "cannot open
// config file '<name>'" when it is a directory or cannot be opened for
// reading, and "cannot read config file '<name>'" when a read fails.
ARGVANE_API basic_parsed_options<char> parse_config_file(const char* file_name,
                                                         const options_description& description);

// One record per environment variable for which `name_mapper` returns a
// non-empty option name, in the order of the environment; the value is the
// record's one token. Names are not checked here; store() checks them.
ARGVANE_API basic_parsed_options<char> parse_environment(
    const options_description& description, const function1<std::string, std::string>& name_mapper);

// Variables whose names begin with `prefix` (case-sensitive), named by the
// rest of the name in lower case: with "MYAPP_", MYAPP_LOG_LEVEL gives
// log_level. A null `prefix` throws error "parse_environment: null prefix".
ARGVANE_API basic_parsed_options<char> parse_environment(const options_description& description,
                                                         const std::string& prefix);
ARGVANE_API basic_parsed_options<char> parse_environment(const options_description& description,
                                                         const char* prefix);

}  // namespace zorvat::argvane
