/// \file
/// How a command line is read: the style bits (`command_line_style`) and the
/// two hooks a program may add to the built-in token parsers. Declarations
/// only; the command-line engine (detail/cmdline.hpp) applies them.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "zorvat/argvane/parsed_options.hpp"
#include "zorvat/argvane/types.hpp"

namespace zorvat::argvane {

/// Bits of a command-line style. Bits 16 to 128 change no parsing; they only
/// take part in the consistency check. common_style is what style 0 selects.
namespace command_line_style {
/// The style bits; a style is their sum (or their bitwise or).
enum style_flag {
  long_options = 1,              ///< `--name`, `--name=value`, `--name value`
  short_options = 2,             ///< short options, in the forms of bits 4 and 8
  short_with_dash = 4,           ///< `-x`
  short_with_slash = 8,          ///< `/x`
  long_value_attached = 16,      ///< `--name=value`
  long_value_following = 32,     ///< `--name value`
  short_value_attached = 64,     ///< `-xvalue`
  short_value_following = 128,   ///< `-x value`
  short_grouping = 256,          ///< `-abc` for `-a -b -c`
  name_prefix_matching = 512,    ///< `--verb` for `--verbose`
  long_with_single_dash = 2048,  ///< `-name` for `--name`
  /// A number with a leading '-' ("-5", "-1.5", "-.5", "-1e3", "-0x10")
  /// whose second character is no declared short option is never an
  /// option: it is a positional token or the value of an option.
  negative_numbers = 4096,
  common_style = 1015,  ///< what style 0 selects: every bit above but 8 and 2048
};
}  // namespace command_line_style

/// A caller's hook for one command-line token: returns (name, value), or an
/// empty name to leave the token to the built-in parsers.
using single_token_hook = function1<std::pair<std::string, std::string>, const std::string&>;

/// A command-line style parser: looks at the first of the remaining tokens,
/// removes what it uses and returns its records (none to decline).
using token_list_parser = function1<std::vector<basic_option<char>>, std::vector<std::string>&>;

}  // namespace zorvat::argvane
