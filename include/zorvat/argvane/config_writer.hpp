/// \file
/// The effective configuration: `write_config` writes the final values of a
/// variables_map as a configuration file that parse_config_file reads back
/// into the same values, each with the place it came from.
#pragma once

#include <iosfwd>

#include "zorvat/argvane/export.hpp"

namespace zorvat::argvane {

class options_description;
class variables_map;

/// Writes to `out` every option of `options` (groups included) that has a
/// long name and a value in `values`, in declaration order, as `name = value`
/// lines: one line for a single value, one per element for a list. When
/// `with_origins` is true, each option's lines follow a comment line "# " +
/// to_string(origin) (none for a value without an origin). A wildcard option
/// ("plugin.*") writes every entry its prefix covers that no other option
/// declares, in name order.
/// \verbatim
///   # command line argument 2
///   quality = 70
///   # app.ini:3
///   include = textures
///   include = shared/images
///   # default value
///   threads = 1
/// \endverbatim
/// A value given by a source is written from the tokens it was read from (a
/// std::string or a list of them: from the value itself); a default, and
/// the value of an option that may take no token (a switch), with
/// operator<< of its elements (floating values with the digits they need to
/// read back unchanged), a map's entries as KEY=VALUE, named choices by
/// their names. A list read with set_delimiter() is written one element per
/// line, its tokens split at the delimiter; an element that holds the
/// delimiter cannot be written. A string that begins and ends with the same quote
/// (a lone quote too) gets one more pair of it, as the string validator
/// takes one pair off: `"The Title"` is written `""The Title""`. A value is
/// never altered: one that has no such text, or whose text (or option name)
/// the configuration syntax cannot hold (empty, containing '#' or a line
/// break, starting or ending with a blank; a name also containing '=', or
/// the bare prefix "plugin." of a wildcard, or beginning with a UTF-8
/// byte-order mark, which the parser skips at the start of a file; a name
/// beginning with '[' with a text ending in ']', which reads as a section
/// header), is written as the
/// comment line "# NAME: cannot be written here". An empty list writes nothing. Tokens are
/// written as they were read (UTF-8 from wide sources). Line breaks inside
/// comments are written as "\n" and "\r". Throws only what `out` throws and
/// std::bad_alloc.
ARGVANE_API void write_config(std::ostream& out, const variables_map& values,
                              const options_description& options, bool with_origins = true);

}  // namespace zorvat::argvane
