/// \file
/// TOML configuration files: `parse_toml` and `parse_toml_file` read a TOML
/// document into records, as parse_config_file reads its own format, and
/// `write_toml` writes the final values back as TOML. A build without the
/// TOML parser (toml++) has the same functions, which then throw.
#pragma once

#include <iosfwd>
#include <string>

#include "zorvat/argvane/export.hpp"
#include "zorvat/argvane/parsed_options.hpp"

namespace zorvat::argvane {

class options_description;
class variables_map;

/// Reads the TOML document in `in` into one record per value. A key's path
/// through tables, dotted keys and inline tables, joined by ".", is the
/// option name ("[server]" then "port = 80", and "server.port = 80", both
/// give server.port); names are checked as parse_config_file checks them
/// (every declared option needs a long name; "plugin.*" admits the longer
/// names below "plugin."). Each value is one token: a string its contents,
/// with one more enclosing pair of the same quotes when it begins and ends
/// with the same quote character (so that the string validator, which
/// removes one pair, gives back exactly the TOML string); an integer in
/// decimal; a float the shortest text that reads back as it, or "inf",
/// "-inf", "nan"; a boolean "true" or "false"; a date, time or date-time its
/// RFC 3339 text. An array gives one record per element, in order. Records
/// come in the order of the document, each with the origin
/// config_file(`source_name`, line of its key). The tokens are UTF-8, as the
/// document is: store(parsed, map, true) decodes them for wide values.
/// \verbatim
///   [server]                      server.port  "8080"          app.toml:2
///   port = 8080                   server.alias "a.org"         app.toml:3
///   alias = ["a.org", "b.org"]    server.alias "b.org"         app.toml:3
/// \endverbatim
/// Throws invalid_syntax for a document that is not TOML (what(): toml++'s
/// description, " in '", the line, "'"; origin: the line of the fault), for
/// a key of more than 64 parts ("key with more than 64 parts in '...'",
/// which toml++ would nest by recursion, one level per part), for a table
/// header that does not begin with a key ("expected a key in a table header
/// in '[!]'", which toml++ asserts), and "unexpected character in '...'" for
/// a document that holds code points toml++ cannot classify (U+00A1 to
/// U+0499, U+2C5E to U+3057 but U+3000, U+FB26 to U+FEFE: they are read
/// through private use stand-ins of plane 15, or 16) along with such
/// stand-ins of both planes;
/// unknown_option for an undeclared name, unless `allow_unregistered`, which
/// keeps it as a record marked is_unregistered; error "'NAME' is an array of
/// tables, not an option value" and "'NAME' holds an array or a table inside
/// an array, not an option value"; error "long name required for config
/// file" and "bad prefixes" as parse_config_file does; error "cannot read
/// config stream" when `in` goes bad. Every error about a key carries the
/// key's origin. The stream is read to its end whatever exceptions it is set
/// to throw, and its mask is left as it was.
ARGVANE_API parsed_options parse_toml(std::istream& in, const options_description& options,
                                      const std::string& source_name,
                                      bool allow_unregistered = false);

/// Opens `path` and reads it as parse_toml does, the origins naming the
/// file as given. Throws what parse_toml throws, error "cannot open config
/// file 'PATH'" for a directory or a file that cannot be opened for reading,
/// and error "cannot read config file 'PATH'" when a read fails.
ARGVANE_API parsed_options parse_toml_file(const std::string& path,
                                           const options_description& options,
                                           bool allow_unregistered = false);

/// Writes what write_config writes (config_writer.hpp) as a TOML document
/// that parse_toml reads back into the same values: every option of
/// `options` that has a long name and a value in `values`, in declaration
/// order (a wildcard: the names it covers, in name order), the names without
/// a "." first, then one table per section (the name up to its last "."), in
/// the order of its first option. Values are typed by what they hold:
/// booleans and integers bare, floating values with the digits they need
/// ("inf", "nan"), strings quoted and escaped, lists as arrays, an optional
/// as its value, a counter as one boolean per count; a value of another type
/// is the string of the tokens it was read from (split at the delimiter of a
/// delimited list), or of what its semantic writes for a default (a map's
/// KEY=VALUE entries, the names of named choices).
/// An integer beyond TOML's 64 bits, and a floating value that a double does
/// not hold, are written as strings, which read back the same. When
/// `with_origins` is true, each option follows the comment
/// "# " + to_string(origin) (control characters and bytes that are not UTF-8
/// written as escapes). A value TOML cannot hold as it is (a text that is
/// not UTF-8, the value of a name that another written name continues below
/// a ".", a name of more than 65 parts, a string that begins and ends with
/// the same quote for a semantic that does not remove quotes, a value with
/// no text, an element of a delimited list that holds the delimiter) is the
/// comment
/// "# NAME: cannot be written here"; an empty list writes nothing.
/// \verbatim
///   # command line argument 2
///   quality = 70
///   # app.toml:1
///   include = ["textures", "shared/images"]
///
///   [server]
///   # app.toml:4
///   name = "The \"best\" server"
/// \endverbatim
/// Throws only what `out` throws and std::bad_alloc.
ARGVANE_API void write_toml(std::ostream& out, const variables_map& values,
                            const options_description& options, bool with_origins = true);

/// Whether this build reads and writes TOML; when false, the three functions
/// above throw error "TOML support is not built in".
ARGVANE_API bool toml_supported();

}  // namespace zorvat::argvane
