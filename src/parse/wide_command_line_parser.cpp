// The wide command-line front: the instance of basic_command_line_parser for
// wchar_t (wcommand_line_parser), which reads wide arguments as UTF-8 and
// hands out a wide parse result.
#include "parse/command_line_parser.hpp"

#include "zorvat/argvane/parsers.hpp"

namespace zorvat::argvane {

template class basic_command_line_parser<wchar_t>;

}  // namespace zorvat::argvane
