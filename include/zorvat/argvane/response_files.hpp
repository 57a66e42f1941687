/// \file
/// Response files: an argument "@path" stands for the arguments written in the
/// file at path. `expand_response_files` replaces every such argument by the
/// file's arguments; command_line_parser::response_files does it when it runs.
#pragma once

#include <string>
#include <vector>

#include "zorvat/argvane/export.hpp"

namespace zorvat::argvane {

/// Returns `arguments` with every argument that starts with `marker` (and is
/// longer than it) replaced by the arguments read from the file it names.
///
/// In a file, arguments are separated by white space (newlines included).
/// Double and single quotes group ("a b" is one argument, "" an empty one);
/// inside single quotes every character is literal, inside double quotes and
/// outside quotes a backslash takes the next character literally. A line
/// whose first non-blank character is '#' is a comment. An argument of a
/// file that starts with an unquoted, unescaped marker names a further file,
/// relative to the folder of the file that names it; a file named in
/// `arguments` is level 1, and one at level 17 is refused. The marker alone,
/// a "--" argument and every argument after it (in the expanded order) are
/// kept as they are. At most 1,000,000 arguments are read from files (one
/// that names a further file counts too) and at most 64 MiB of their text (a
/// file named again counts again), so files that name each other many times
/// cannot expand without end; a file is opened and read once however often
/// it is named. Linear in the total size of the arguments and files read.
///
/// Throws error, where 'x' is the path as the argument or file naming it
/// wrote it: "cannot open response file 'x'", "response file 'x' includes
/// itself" (x is being read already, by this file or one that includes it),
/// "unterminated quote in response file 'x'", "response files nested too
/// deeply at 'x'", "response files expand to more than 1000000 arguments",
/// "response files expand to more than 64 MiB of text". The error's origin()
/// is where the file was named ("command line argument 2", "a.rsp:4"), for a
/// quote the line where the argument holding it starts, for too many
/// arguments the argument past the bound.
///   {"-v", "@build.rsp", "app"} -> {"-v", "--jobs", "8", "app"}
ARGVANE_API std::vector<std::string> expand_response_files(
    const std::vector<std::string>& arguments, char marker = '@');

}  // namespace zorvat::argvane
