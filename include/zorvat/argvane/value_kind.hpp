/// \file
/// `value_kind`: what the value of an option or a positional argument is
/// (a file, a directory, a command...), which shell completion completes it
/// with. Set with typed_value::value_hint().
#pragma once

namespace zorvat::argvane {

/// What the value of an option or a positional argument is completed with:
/// nothing, file names, directory names, command names, host names or user
/// names.
enum class value_kind { none, file, directory, command, hostname, user };

}  // namespace zorvat::argvane
