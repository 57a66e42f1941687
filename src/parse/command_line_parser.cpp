// The narrow command-line front: parse_command_line and the instance of
// basic_command_line_parser for char (command_line_parser).
#include <utility>

#include "parse/command_line_parser.hpp"
#include "zorvat/argvane/parsers.hpp"

namespace zorvat::argvane {

template class basic_command_line_parser<char>;

basic_parsed_options<char> parse_command_line(int argc, const char* const argv[],
                                              const options_description& description, int style,
                                              single_token_hook extra_parser) {
  return command_line_parser(argc, argv)
      .options(description)
      .style(style)
      .extra_parser(std::move(extra_parser))
      .run();
}

}  // namespace zorvat::argvane
