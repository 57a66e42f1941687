// The wide command-line front: the instance of basic_command_line_parser for
// wchar_t (wcommand_line_parser), in a unit of its own so that a program
// that reads no wide text links none of its conversions.
#include "command_line_parser.hpp"

#include "zorvat/argvane/parsers.hpp"

namespace zorvat::argvane {

template class basic_command_line_parser<wchar_t>;

}  // namespace zorvat::argvane
